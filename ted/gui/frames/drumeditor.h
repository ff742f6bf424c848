#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Drum sets: the editor frame with
// the drum editor.
class DrumEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit DrumEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
