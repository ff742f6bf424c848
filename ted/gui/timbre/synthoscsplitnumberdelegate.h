#pragma once

#include "psitemstringtable.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace kez::ted::gui {

// The texts of a synth oscillator's wave number, which depend on the
// oscillator's wave select: "Split" lists the split preset names followed by
// the instrument user names, each of these prefixed "<INST> "; "WaveParam"
// lists the wave-parameter preset names. A text's position is its raw value.
// The three name lists are read once, when the delegate is made (every list
// reload makes a new one), not at each conversion: decoding a whole set
// converts six wave numbers. An unreadable list gives the one name "/ERROR".
// update() picks the list of the wave select at the converted block; until the
// first update no list is current and the texts are empty. GUI thread only.
class SynthOscSplitNumberDelegate : public data::PsItemStringTable::Delegate
{
public:
    // The prefix of the instrument names in the split list.
    static constexpr const char *InstPrefix = "<INST> ";

    SynthOscSplitNumberDelegate();

    QStringList texts() const override;
    QList<int> values() const override;
    void update(data::PsDataContainer *container, dman::sysex::BlockNumber blocks, uint index) override;

    // The category whose list is current: Split (12), WaveParam (14), or 0
    // before the first update.
    int currentCategory() const { return m_currentCategory; }

private:
    void addList(int category, const QStringList &texts);

    int m_currentCategory = 0;
    QHash<int, QStringList> m_textsByCategory;
    QHash<int, QList<int>> m_valuesByCategory;
};

} // namespace kez::ted::gui
