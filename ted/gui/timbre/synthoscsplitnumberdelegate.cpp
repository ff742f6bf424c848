/*
 * Supplies the texts and values for a number box whose list depends on the oscillator's wave
 * select. The constructor builds one list for splits, extended by the user instruments, and one
 * for waves; update() picks the current one, and texts() and values() answer from it. Call
 * update() after the wave select changes.
 */
#include "synthoscsplitnumberdelegate.h"

#include "pscategoryinfo.h"
#include "psdatacontainer.h"

#include <numeric>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

constexpr int kSplitNumberWaveSelectId = 1;

} // namespace

SynthOscSplitNumberDelegate::SynthOscSplitNumberDelegate()
{
    using data::PsItemStringTable;
    QStringList splitTexts = PsItemStringTable::presetNameList(PS::Split).lines();
    const QStringList instNames = PsItemStringTable::userNameList(PS::Inst).lines();
    // Instruments continue the numbering of the splits: after 10 split names, the first instrument
    // has value 10.
    for (const QString &name : instNames)
        splitTexts.append(QLatin1String(InstPrefix) + name);
    addList(PS::Split, splitTexts);
    addList(PS::WaveParam, PsItemStringTable::presetNameList(PS::WaveParam).lines());
}

void SynthOscSplitNumberDelegate::addList(int category, const QStringList &texts)
{
    QList<int> values(texts.size());
    std::iota(values.begin(), values.end(), 0);
    m_textsByCategory.insert(category, texts);
    m_valuesByCategory.insert(category, values);
}

QStringList SynthOscSplitNumberDelegate::texts() const
{
    return m_textsByCategory.value(m_currentCategory);
}

QList<int> SynthOscSplitNumberDelegate::values() const
{
    return m_valuesByCategory.value(m_currentCategory);
}

void SynthOscSplitNumberDelegate::update(data::PsDataContainer *container, dman::sysex::BlockNumber blocks,
                                         uint index)
{
    // Without a set there is no wave select to follow: the list stays.
    if (!container)
        return;
    const QString waveSelect = container->valueText(kSplitNumberWaveSelectId, blocks, index);
    // The comparison is by display text, so the wave select's registered texts must use this same
    // category name; any other text selects the waves.
    m_currentCategory = waveSelect == PsGetCategoryInfo(PS::Split).name ? PS::Split : PS::WaveParam;
}

} // namespace kez::ted::gui
