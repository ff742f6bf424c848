#pragma once

#include <QString>

namespace kez {
class VariantConverter;
}

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {

class PsLookupComboBox;

// Shows a wave unit's stored UI number in its wave selector. A value text that
// names an entry is shown as it is, and nothing is written. Otherwise the
// unit's split number (item `splitItem` of block {unitIndex}) goes through the
// converter: a negative UI number selects the first entry, another one the
// entry of its value text (item `uiItem`); either way the shown text is then
// stored under the selector's path. The entry the split number names is sent
// when the container sends; the first entry, which only stands in, is not. The store
// happens also inside a load, whose write block (raised once per nested load)
// it lowers for this one write.
// A selector without entries shows nothing and stores nothing; a UI number
// whose text names no entry is reported ("Failed to Set Value: ") and the
// stored values stay. GUI thread only.
void reloadSplitUiNumber(const QString &valueText, data::PsDataContainer &container, PsLookupComboBox *selector,
                         int unitIndex, uint splitItem, uint uiItem, const VariantConverter &converter);

} // namespace kez::ted::gui
