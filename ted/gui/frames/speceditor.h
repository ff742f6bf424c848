#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Spec sets: the editor frame with
// the setting page.
class SpecEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit SpecEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
