#pragma once

#include "psitemstringtable.h"

namespace kez::ted::gui {

// The value texts of the synth oscillators' UI-number item: one entry of the
// string table serves all six oscillators, and every lookup first tells it the
// oscillator addressed (the first block number), whose list it then answers
// with. The lists are loaded on the first request; an oscillator without a
// list (the external input, 4) has no texts. GUI thread only.
class SynthOscSplitUiNumberDelegate : public data::PsItemStringTable::Delegate
{
public:
    QStringList texts() const override;
    QList<int> values() const override;
    void update(data::PsDataContainer *container, dman::sysex::BlockNumber blocks, uint index) override;

    int oscillatorIndex() const { return m_oscillatorIndex; }

private:
    int m_oscillatorIndex = 0;
};

} // namespace kez::ted::gui
