/*
 * Looks up UI numbers for split numbers in the loaded wave lists and answers -1 where the input is
 * not readable as an integer or nothing fits.
 */
#include "splituiconverters.h"

#include "publishresourcelists.h"

namespace kez::ted::gui {

namespace {

constexpr int kNoSplitUiNumber = -1;

} // namespace

QVariant LayerToneSplitUiConverter::convert(const QVariant &value) const
{
    bool ok = false;
    const int split = value.toInt(&ok);
    if (!ok)
        return kNoSplitUiNumber;
    const LayerToneSplitList &layerList = loadLayerToneSplitList();
    const QHash<int, int> &reverse = loadSynthOscSplitLists().splitToUiNumber;
    const auto reversed = reverse.constFind(split);
    if (reversed != reverse.constEnd() && layerList.splitNumbers.contains(*reversed))
        return *reversed;
    // Rows are tried in list order, so the earlier one wins when two carry the same split number.
    for (int ui : layerList.uiNumbers) {
        if (layerList.splitNumbers.value(ui, kNoSplitUiNumber) == split)
            return ui;
    }
    return kNoSplitUiNumber;
}

QVariant SynthOscSplitUiConverter::convert(const QVariant &value) const
{
    bool ok = false;
    const int split = value.toInt(&ok);
    if (!ok)
        return kNoSplitUiNumber;
    const SynthOscSplitLists &lists = loadSynthOscSplitLists();
    const int ui = lists.splitToUiNumber.value(split, kNoSplitUiNumber);
    // The reverse list alone is not enough: a number outside this oscillator's list gives -1.
    return lists.uiNumbers.value(m_oscillator).contains(ui) ? ui : kNoSplitUiNumber;
}

} // namespace kez::ted::gui
