#include "synthpartssynchronizer.h"

#include "editorpartsmixin.h"

#include <QSet>

#include <array>

namespace kez::ted::gui {

namespace {

// The wave number of an oscillator, as the parameter editor binds it.
constexpr uint kSynthSyncUiWaveNumberItem = 3;

// The oscillators whose wave numbers may follow each other: the two synth
// oscillators and the two PCM oscillators.
const std::array<QSet<int>, 2> &synthSyncWavePairs()
{
    static const std::array<QSet<int>, 2> pairs = {QSet<int>{0, 1}, QSet<int>{2, 3}};
    return pairs;
}

} // namespace

SynthPartsSynchronizer::SynthPartsSynchronizer(data::PsDataContainer *container, QObject *parent)
    : PartsSynchronizer(container, parent)
{
}

bool SynthPartsSynchronizer::isExcludedFromSync(EditorPartsMixin *changed, EditorPartsMixin *target)
{
    if (!changed || !target)
        return false;
    const QVariant id = changed->psIdProperty();
    if (!id.isValid() || id.toUInt() != kSynthSyncUiWaveNumberItem)
        return false;
    // The oscillator of a part is the first block of its path; a part
    // without a block belongs to no oscillator and takes no wave number.
    const EditorPartsMixin::BlockNumber changedBlocks = changed->psBlock();
    const EditorPartsMixin::BlockNumber targetBlocks = target->psBlock();
    if (changedBlocks.isEmpty() || targetBlocks.isEmpty())
        return true;
    const QSet<int> oscillators = {int(changedBlocks.first()), int(targetBlocks.first())};
    for (const QSet<int> &pair : synthSyncWavePairs()) {
        if (oscillators == pair)
            return false;
    }
    return true;
}

} // namespace kez::ted::gui
