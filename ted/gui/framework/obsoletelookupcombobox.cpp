/*
 * Leaves completion to installItemCompleter(), called once while the box is constructed.
 */
#include "obsoletelookupcombobox.h"

#include "comboboxcompletion.h"

namespace kez::ted::gui {

ObsoleteLookupComboBox::ObsoleteLookupComboBox(QWidget *parent)
    : EditorPartsComboBox(parent)
{
    installItemCompleter(this, 0);
}

} // namespace kez::ted::gui
