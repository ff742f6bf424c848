#include "synthoscsplituinumberdelegate.h"

#include "publishresourcelists.h"

namespace kez::ted::gui {

QStringList SynthOscSplitUiNumberDelegate::texts() const
{
    return loadSynthOscSplitLists().names.value(m_oscillatorIndex);
}

QList<int> SynthOscSplitUiNumberDelegate::values() const
{
    return loadSynthOscSplitLists().uiNumbers.value(m_oscillatorIndex);
}

void SynthOscSplitUiNumberDelegate::update(data::PsDataContainer *, dman::sysex::BlockNumber blocks, uint)
{
    // A lookup without blocks keeps the oscillator of the last one.
    if (!blocks.isEmpty())
        m_oscillatorIndex = blocks.at(0);
}

} // namespace kez::ted::gui
