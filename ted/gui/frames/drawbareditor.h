#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Drawbar sets: the editor frame with
// the drawbar organ editor.
class DrawbarEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit DrawbarEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
