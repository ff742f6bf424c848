#include "splituinumberreload.h"

#include "errorreport.h"
#include "pedlogging.h"
#include "psdatacontainer.h"
#include "pslookupcombobox.h"
#include "sendholdscope.h"
#include "variantconverter.h"
#include "writeblockscope.h"

#include <algorithm>

namespace kez::ted::gui {

namespace {

constexpr Qt::MatchFlags kSplitUiExactMatch = Qt::MatchFixedString | Qt::MatchCaseSensitive;

// Lowers for its life the write block that a load raised, nested loads of
// the editor and its units included, so that one corrected value is stored
// inside the load; raises it back to where it was.
class SplitUiWriteBackScope
{
public:
    explicit SplitUiWriteBackScope(data::PsDataContainer &container)
        : m_container(container)
        , m_lowered(std::max(container.writeBlock(), 0))
    {
        for (int i = 0; i < m_lowered; ++i)
            m_container.decrementWriteBlock();
    }
    ~SplitUiWriteBackScope()
    {
        for (int i = 0; i < m_lowered; ++i)
            m_container.incrementWriteBlock();
    }
    SplitUiWriteBackScope(const SplitUiWriteBackScope &) = delete;
    SplitUiWriteBackScope &operator=(const SplitUiWriteBackScope &) = delete;

private:
    data::PsDataContainer &m_container;
    int m_lowered;
};

bool selectorHasText(const PsLookupComboBox &selector, const QString &text)
{
    return selector.findText(text, kSplitUiExactMatch) >= 0;
}

} // namespace

void reloadSplitUiNumber(const QString &valueText, data::PsDataContainer &container, PsLookupComboBox *selector,
                         int unitIndex, uint splitItem, uint uiItem, const VariantConverter &converter)
{
    const QString key = selector->psDataKey(&container);
    // Whether the shown entry is the list's first for want of a wave the
    // split number names.
    bool fallback = false;
    {
        // What the selector does meanwhile is no edit.
        WriteBlockScope showing(&container);
        if (selectorHasText(*selector, valueText)) {
            selector->setValueFromString(valueText);
            return;
        }
        if (selector->count() == 0) {
            qCDebug(ped::gui::lcPed) << "no wave list to show" << key;
            selector->setCurrentIndex(-1);
            return;
        }
        const data::PsDataContainer::BlockNumber blocks{quint16(unitIndex)};
        bool ok = false;
        const int ui = converter.convert(container.value(int(splitItem), blocks, 0)).toInt(&ok);
        fallback = !ok || ui < 0;
        if (fallback) {
            selector->setCurrentIndex(0);
        } else {
            const QString text = container.valueToText(container.category(), int(uiItem), ui, blocks, 0);
            if (!selectorHasText(*selector, text)) {
                reportError(container.description() + QLatin1Char(' ') + key,
                            QStringLiteral("Failed to Set Value: ") + text);
                return;
            }
            selector->setValueFromString(text);
        }
    }
    if (key.isEmpty())
        return;
    SplitUiWriteBackScope writing(container);
    // The first entry stands in for what could not be shown: the instrument
    // keeps its own number.
    const SendHoldScope unsent(fallback ? &container : nullptr);
    container.setValueText(key, selector->currentText());
}

} // namespace kez::ted::gui
