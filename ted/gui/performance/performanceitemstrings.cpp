/*
 * Builds the lists of display texts for the performance set and installs each under its item id in
 * the shared value-text table. No separate values are given, so a text's position in its list is
 * the stored value it stands for: inserting, removing or reordering texts changes what existing
 * values show. The number formatter here also supplies texts to the zone MIDI and setting editors.
 */
#include "performanceitemstrings.h"

#include "notenames.h"
#include "patchitemids.h"
#include "psitemstringtable.h"

#include <QStringList>

namespace kez::ted::gui {

namespace {

void installPerformanceTexts(int item, const QStringList &texts)
{
    data::PsItemStringTable::setItems(dman::sysex::PS::Patch, item, texts);
}

// The 100 preset memories, then the 100 user memories.
QStringList performanceMemoryTexts()
{
    // "Preset00" is value 0, "Preset99" is 99, "User00" is 100 and "User99" is 199.
    return formattedNumberTexts(0, 99, "Preset%02d") + formattedNumberTexts(0, 99, "User%02d");
}

// Controller numbers stop at 97; "NRPN" comes before "RPN".
QStringList performanceKnobTexts()
{
    // The controllers take values 0 to 97, so "NRPN" is 98, "RPN" 99, "Ch Pressure" 100 and the
    // last text, "EQ High Gain", 106.
    return formattedNumberTexts(0, 97, "CC%03d")
           + QStringList{QStringLiteral("NRPN"), QStringLiteral("RPN"), QStringLiteral("Ch Pressure"),
                         QStringLiteral("Arpeggio"), QStringLiteral("Tempo"), QStringLiteral("EQ Low Gain"),
                         QStringLiteral("EQ Mid1 Gain"), QStringLiteral("EQ Mid2 Gain"),
                         QStringLiteral("EQ High Gain")};
}

} // namespace

// Both ends are included, so 0 to 99 gives 100 texts; a `last` one below `first` gives an empty
// list. `format` must hold exactly one conversion for an int, because each number is handed to
// asprintf unchecked.
QStringList formattedNumberTexts(int first, int last, const char *format)
{
    QStringList texts;
    texts.reserve(last - first + 1);
    for (int number = first; number <= last; ++number)
        texts.append(QString::asprintf(format, number));
    return texts;
}

void installPerformanceItemStrings()
{
    using namespace PatchItem;
    installPerformanceTexts(PartToneNumber, formattedNumberTexts(0, 1999, "%d"));
    installPerformanceTexts(AnalogInputAutoLevel, {QStringLiteral("OFF"), QStringLiteral("1"), QStringLiteral("2"),
                                                   QStringLiteral("3")});

    // One list of note names serves the low and high keys of the zone, arpeggio and phrase ranges,
    // so the same value reads as the same note in all six.
    const QStringList notes = data::noteNames();
    for (const int item : {ZoneKeyRangeLow, ZoneKeyRangeHigh, ArpeggioKeyRangeLow, ArpeggioKeyRangeHigh,
                           PhraseKeyRangeLow, PhraseKeyRangeHigh})
        installPerformanceTexts(item, notes);

    // The texts are not the stored values here: "1" is value 0 and "14" is value 1.
    installPerformanceTexts(StepSequenceSoloPart, {QStringLiteral("1"), QStringLiteral("14")});
    installPerformanceTexts(StepSequenceChange, {QStringLiteral("Wait"), QStringLiteral("Real"), QStringLiteral("Beat")});
    installPerformanceTexts(ArpeggioStepSync, {QStringLiteral("OFF"), QStringLiteral("ON"), QStringLiteral("Start/Stop")});

    const QStringList memories = performanceMemoryTexts();
    for (const int item : {ArpeggioNumber, StepSequenceNumber, PhraseNumber})
        installPerformanceTexts(item, memories);

    installPerformanceTexts(SamplingNumber, formattedNumberTexts(0, 9, "U:%d"));
    // Text and value differ by one: pattern "1" is stored as 0 and "8" as 7.
    installPerformanceTexts(StepSequenceStepPattern, formattedNumberTexts(1, 8, "%d"));
    installPerformanceTexts(KnobParameter, performanceKnobTexts());
    installPerformanceTexts(Pedal, {QStringLiteral("Hold"), QStringLiteral("Sostenuto"), QStringLiteral("Soft"),
                                    QStringLiteral("StepSeq Start/Stop"), QStringLiteral("Phrase Play/Stop"),
                                    QStringLiteral("Phrase Rec"), QStringLiteral("Looper Play/Stop"),
                                    QStringLiteral("Looper Rec"), QStringLiteral("Rotary Slow/Fast")});
    installPerformanceTexts(TouchCurve, {QStringLiteral("OFF"), QStringLiteral("Normal"), QStringLiteral("Light")});

    // The order matters: the output channels are installed before "Off" is put in front. Channel
    // "1" is therefore value 0 for output but value 1 for input, where 0 is "Off".
    QStringList channels = formattedNumberTexts(1, 16, "%d");
    installPerformanceTexts(MidiOutChannel, channels);
    channels.prepend(QStringLiteral("Off"));
    installPerformanceTexts(MidiInChannel, channels);

    installPerformanceTexts(SystemReverbType, {QStringLiteral("Type 1"), QStringLiteral("Type 2")});
    // The extra first text moves the memories up by one against the lists above: "ton" is 0,
    // "Preset00" is 1 and "User99" is 200.
    installPerformanceTexts(DspSetupNumber, QStringList{QStringLiteral("ton")} + memories);

    // Both mid bands share these eight texts, values 0 to 7; the low and high bands have three of
    // their own each.
    const QStringList midFrequencies{QStringLiteral("1.0kHz"), QStringLiteral("1.3kHz"), QStringLiteral("1.6kHz"),
                                     QStringLiteral("2.0kHz"), QStringLiteral("2.5kHz"), QStringLiteral("3.2kHz"),
                                     QStringLiteral("4.0kHz"), QStringLiteral("5.0kHz")};
    installPerformanceTexts(MasterEqLowFrequency, {QStringLiteral("200Hz"), QStringLiteral("400Hz"), QStringLiteral("800Hz")});
    installPerformanceTexts(MasterEqLowMidFrequency, midFrequencies);
    installPerformanceTexts(MasterEqHighMidFrequency, midFrequencies);
    installPerformanceTexts(MasterEqHighFrequency, {QStringLiteral("6.0kHz"), QStringLiteral("8.0kHz"), QStringLiteral("10kHz")});
    installPerformanceTexts(MasterLineSelect, {QStringLiteral("Chorus"), QStringLiteral("DSP")});
    installPerformanceTexts(MasterEqOnOff, {QStringLiteral("OFF"), QStringLiteral("ON")});
}

} // namespace kez::ted::gui
