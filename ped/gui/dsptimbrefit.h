#pragma once

#include <QCoreApplication>
#include <QString>

namespace kez::ped::gui {

// Whether a DSP set can play beside part 1's timbre: solo-synth algorithms
// with a solo synth only, the others with every other timbre.
class DspTimbreFit
{
    Q_DECLARE_TR_FUNCTIONS(DspTimbreFit)
public:
    // The timbre type of a solo synth.
    static constexpr int SoloSynthTimbreType = 5;

    // An empty algorithm (a name the list lacks) is left to the list's own check.
    static bool fits(const QString &algorithm, int timbreType);
    // Why a DSP with the algorithm does not play beside the timbre, and what
    // the user can do about it.
    static QString mismatchText(const QString &algorithm, int timbreType);
    // Why an algorithm chosen from a list that was filled for another tone
    // was not taken.
    static QString refusedChoiceText(const QString &algorithm, int timbreType);
    // Why the kept edits of `entry` (its name with the edited mark), which
    // the DSP tab shows, were not sent.
    static QString keptUnsentText(const QString &entry, const QString &algorithm, int timbreType);
};

} // namespace kez::ped::gui
