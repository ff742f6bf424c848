#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Melody sets: the editor frame with
// the melody editor.
class MelodyEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit MelodyEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
