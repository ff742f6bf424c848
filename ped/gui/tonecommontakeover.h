#pragma once

class QBoxLayout;
class QWidget;

namespace kez::ted::gui {

class ToneEditorWidget;

// The two ways a publish timbre editor takes over the tone editor's common
// controls (level, reverb send, chorus send, line select). The controls stay
// the tone editor's parts: should the receiving container go first, they are
// handed back to the tone editor.

// Into the "Common" page, framed by an untitled group box, without margins;
// with `hideSendAndLineSelect` the chorus send and line select are hidden first.
void takeOverToneCommonInTab(ToneEditorWidget *toneEditor, QWidget *commonTab, bool hideSendAndLineSelect);
// Into the form's "toneBase" container, which gets a new vertical layout
// without margins; with `resizeToHint` the container then takes its size hint.
void takeOverToneCommonInToneBase(ToneEditorWidget *toneEditor, QWidget *toneBase, bool resizeToHint);
// Into `receiver`, whose layout gives way to `layout` (made without parent),
// the common controls its only item.
void takeOverToneCommonIntoLayout(ToneEditorWidget *toneEditor, QWidget *receiver, QBoxLayout *layout);

} // namespace kez::ted::gui
