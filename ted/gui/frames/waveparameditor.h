#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the WaveParam sets: the editor frame with
// the wave parameter editor.
class WaveParamEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit WaveParamEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
