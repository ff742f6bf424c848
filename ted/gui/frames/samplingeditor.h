#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Sampling sets: the editor frame with
// the user-sampling editor.
class SamplingEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit SamplingEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
