/*
 * Compares a DSP algorithm with part 1's timbre type and words the refusals shown to the user. The
 * result rests on two yes/no facts: whether the algorithm is a solo synth's and whether the timbre
 * type is 5. fits() compares them directly, while mismatchOf() turns them into a reason on which
 * the mismatch and kept-edits texts switch. No state is kept, and the text functions do not call
 * fits(): a pair that fits would get the wording for a list that does not fit.
 */
#include "dsptimbrefit.h"

#include "dspeditorwidget.h"

namespace kez::ped::gui {

namespace {

// What the user can do with a DSP set only a solo synth plays, beside
// another kind of tone: the tab sends it beside a solo synth, where it offers
// no store and no files.
QString soloSynthAdvice(DspTimbreFit::Work work)
{
    // Send breaks out to the general advice at the end; the other kinds of work return their own
    // text.
    switch (work) {
    case DspTimbreFit::Work::Store:
        return DspTimbreFit::tr("Settings of the solo-synth algorithms are not stored as user data. "
                                "To hear this one, choose a solo synth tone for part 1 on the Tone tab.");
    case DspTimbreFit::Work::SaveFile:
        return DspTimbreFit::tr("Settings of the solo-synth algorithms are not saved to files. "
                                "To hear this one, choose a solo synth tone for part 1 on the Tone tab.");
    case DspTimbreFit::Work::OpenFile:
        return DspTimbreFit::tr("The DSP tab opens no files of the solo-synth algorithms. "
                                "To put this one into a user DSP area, drag it onto the area on the Transfer page.");
    case DspTimbreFit::Work::Send:
        break;
    }
    return DspTimbreFit::tr("Choose a solo synth tone for part 1 on the Tone tab, then try again.");
}

} // namespace

bool DspTimbreFit::fits(const QString &algorithm, int timbreType)
{
    // The two sides must agree: a solo-synth algorithm fits type 5 but not type 3, and another
    // algorithm fits type 3 but not type 5. An empty name passes with either.
    return algorithm.isEmpty()
        || ted::gui::DspEditorWidget::isSoloSynthAlgorithm(algorithm) == (timbreType == SoloSynthTimbreType);
}

DspTimbreFit::Mismatch DspTimbreFit::mismatchOf(const QString &algorithm, int timbreType)
{
    const bool soloSynthAlgorithm = ted::gui::DspEditorWidget::isSoloSynthAlgorithm(algorithm);
    // Without the empty test, a name the list lacks could be reported as an algorithm the solo
    // synth cannot use, with nothing between the quotes.
    if (timbreType == SoloSynthTimbreType && !algorithm.isEmpty() && !soloSynthAlgorithm)
        return Mismatch::SoloSynthCannotUse;
    if (timbreType != SoloSynthTimbreType && soloSynthAlgorithm)
        return Mismatch::SoloSynthOnly;
    // What remains is a pair whose kinds agree, or an empty name beside a solo synth, so the texts
    // for this reason name no algorithm.
    return Mismatch::ListDoesNotFit;
}

QString DspTimbreFit::mismatchText(const QString &algorithm, int timbreType, Work work)
{
    switch (mismatchOf(algorithm, timbreType)) {
    case Mismatch::SoloSynthCannotUse:
        return tr("Part 1 plays a solo synth tone, which cannot use the DSP algorithm \"%1\".\n"
                  "Choose a tone of another kind for part 1 on the Tone tab, then try again.")
            .arg(algorithm);
    case Mismatch::SoloSynthOnly:
        // The name is filled in before the advice is joined, and the line break at the end puts
        // the advice on its own line.
        return tr("The DSP algorithm \"%1\" is for solo synth tones only, and part 1 plays another kind of tone.\n")
                   .arg(algorithm)
            + soloSynthAdvice(work);
    case Mismatch::ListDoesNotFit:
        break;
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
    switch (mismatchOf(algorithm, timbreType)) {
    case Mismatch::SoloSynthCannotUse:
        // One arg() call fills both places in a single pass, so a "%2" inside the entry's name is
        // not replaced by the algorithm.
        return tr("%1: kept edits, not sent: part 1 plays a solo synth tone, which cannot use \"%2\".")
            .arg(entry, algorithm);
    case Mismatch::SoloSynthOnly:
        return tr("%1: kept edits, not sent: \"%2\" is for solo synth tones only, and part 1 plays another kind of "
                  "tone.")
            .arg(entry, algorithm);
    case Mismatch::ListDoesNotFit:
        break;
    }
    return tr("%1: kept edits, not sent: the algorithm list does not fit part 1's tone.").arg(entry);
}

QString DspTimbreFit::keptUnsentShortText(const QString &algorithm, int timbreType)
{
    switch (mismatchOf(algorithm, timbreType)) {
    case Mismatch::SoloSynthCannotUse:
        return tr("Not sent: a solo synth cannot use it");
    case Mismatch::SoloSynthOnly:
        return tr("Not sent: for solo synth tones only");
    case Mismatch::ListDoesNotFit:
        break;
    }
    return tr("Not sent: the list does not fit part 1");
}

} // namespace kez::ped::gui
