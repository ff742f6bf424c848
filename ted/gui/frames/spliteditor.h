#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Split sets: the editor frame with
// the split editor.
class SplitEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit SplitEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
