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
    // The DSP tab's work that a DSP part 1's tone cannot play refuses.
    enum class Work { Send, Store, SaveFile, OpenFile };

    // An empty algorithm (a name the list lacks) is left to the list's own check.
    static bool fits(const QString &algorithm, int timbreType);
    // Why `work` with a DSP of the algorithm is refused beside the timbre,
    // and what the user can do instead, by a way the tab offers: beside a
    // solo synth it stores, saves and opens no DSP.
    static QString mismatchText(const QString &algorithm, int timbreType, Work work);
    // Why an algorithm chosen from a list that was filled for another tone
    // was not taken.
    static QString refusedChoiceText(const QString &algorithm, int timbreType);
    // Why the kept edits of `entry` (its name with the edited mark), which
    // the DSP tab shows, were not sent; and the same in a few words, for a
    // tool row that names the entry beside them.
    static QString keptUnsentText(const QString &entry, const QString &algorithm, int timbreType);
    static QString keptUnsentShortText(const QString &algorithm, int timbreType);

private:
    // Why a DSP does not play beside part 1's timbre.
    enum class Mismatch {
        SoloSynthCannotUse, // part 1 plays a solo synth, the algorithm is another
        SoloSynthOnly,      // the algorithm is a solo synth's, part 1 plays another tone
        ListDoesNotFit,     // the algorithm list was filled for another timbre
    };
    static Mismatch mismatchOf(const QString &algorithm, int timbreType);
};

} // namespace kez::ped::gui
