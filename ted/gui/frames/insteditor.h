#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Inst sets: the editor frame with
// the inst editor.
class InstEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit InstEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
