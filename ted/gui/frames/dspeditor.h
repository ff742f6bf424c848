#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Dsp sets: the editor frame with
// the DSP editor.
class DspEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit DspEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
