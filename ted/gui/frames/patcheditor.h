#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Patch sets: the editor frame with
// the performance page.
class PatchEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit PatchEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
