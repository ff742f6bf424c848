#include "dsptimbrefit.h"

#include "dspeditorwidget.h"

namespace kez::ped::gui {

bool DspTimbreFit::fits(const QString &algorithm, int timbreType)
{
    return algorithm.isEmpty()
        || ted::gui::DspEditorWidget::isSoloSynthAlgorithm(algorithm) == (timbreType == SoloSynthTimbreType);
}

QString DspTimbreFit::mismatchText(const QString &algorithm, int timbreType)
{
    if (timbreType == SoloSynthTimbreType && !algorithm.isEmpty()
        && !ted::gui::DspEditorWidget::isSoloSynthAlgorithm(algorithm)) {
        return tr("Part 1 plays a solo synth tone, which cannot use the DSP algorithm \"%1\".\n"
                  "Choose a tone of another kind for part 1 on the Tone tab, then try again.")
            .arg(algorithm);
    }
    if (ted::gui::DspEditorWidget::isSoloSynthAlgorithm(algorithm)) {
        return tr("The DSP algorithm \"%1\" is for solo synth tones only, and part 1 plays another kind of tone.\n"
                  "Choose a solo synth tone for part 1 on the Tone tab, then try again.")
            .arg(algorithm);
    }
    return tr("The DSP tab's algorithm list does not fit part 1's tone.\n"
              "Choose part 1's tone again on the Tone tab, then try again.");
}

QString DspTimbreFit::refusedChoiceText(const QString &algorithm, int timbreType)
{
    const QString tone = timbreType == SoloSynthTimbreType ? tr("a solo synth tone") : tr("a tone that is no solo synth");
    return tr("Part 1 plays %1 now, and the DSP Type list was filled for another kind of tone.\n"
              "\"%2\" was not chosen and nothing was changed; the list now offers the algorithms part 1 can use.")
        .arg(tone, algorithm);
}

QString DspTimbreFit::keptUnsentText(const QString &entry, const QString &algorithm, int timbreType)
{
    const bool soloSynthAlgorithm = ted::gui::DspEditorWidget::isSoloSynthAlgorithm(algorithm);
    if (timbreType == SoloSynthTimbreType && !algorithm.isEmpty() && !soloSynthAlgorithm)
        return tr("%1: kept edits, not sent: part 1 plays a solo synth tone, which cannot use \"%2\".")
            .arg(entry, algorithm);
    if (timbreType != SoloSynthTimbreType && soloSynthAlgorithm)
        return tr("%1: kept edits, not sent: \"%2\" is for solo synth tones only, and part 1 plays another kind of "
                  "tone.")
            .arg(entry, algorithm);
    return tr("%1: kept edits, not sent: the algorithm list does not fit part 1's tone.").arg(entry);
}

} // namespace kez::ped::gui
