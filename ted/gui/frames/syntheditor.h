#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Synth sets: the editor frame with
// the synth editor page.
class SynthEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit SynthEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
