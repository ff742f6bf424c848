#pragma once

#include "editorpartscombobox.h"

namespace kez::ted::gui {

// The plain lookup part: an editable list that completes typed text from its
// items in any letter case. Typing never adds items.
class ObsoleteLookupComboBox : public EditorPartsComboBox
{
    Q_OBJECT
public:
    explicit ObsoleteLookupComboBox(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
