#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Tone sets: the editor frame with
// the tone editor.
class ToneEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit ToneEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
