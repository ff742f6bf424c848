/*
 * Builds the lists of texts shown for synth parameter values and stores them per parameter id in
 * the shared item table. registerSynthItemStrings() is the entry point: it writes the short lists
 * directly and gets the beat, controller source, destination and index lists from the helpers
 * above it. A text's place in its list stands for the stored value, except where a separate value
 * list is passed, so inserting or reordering texts changes what stored values mean. Category
 * names, parameter names and the index maximum are looked up during the call.
 */
#include "synthitemstrings.h"

#include "notenames.h"
#include "pscategoryinfo.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "psparametername.h"

#include <array>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::PsItemStringTable;

// Synth parameter ids that carry value texts.
enum SynthTextItemId : int {
    // These ids must agree with those the editor widgets register their controls with; a wrong id
    // would put the texts on another parameter.
    SynthOscOnOffId = 0,
    SynthOscSplitWaveSelectId = 1,
    SynthOscPortamentoOnOffId = 4,
    SynthOscLegatoOnOffId = 6,
    SynthOscTypeId = 7,
    // The clock trigger follows the nine level and time ids of its envelope: the pitch envelope
    // starts at 11, so its trigger is 11 + 9 = 20. The filter, amp and total filter triggers at
    // 40, 57 and 88 follow from 31, 48 and 79 in the same way.
    SynthOscPitchEnvelopeClockTriggerId = 20,
    SynthOscPitchKeyFollowBaseId = 24,
    SynthOscFilterGainId = 26,
    SynthOscFilterKeyFollowBaseId = 29,
    SynthOscFilterEnvelopeClockTriggerId = 40,
    SynthOscAmpKeyFollowBaseId = 46,
    SynthOscAmpEnvelopeClockTriggerId = 57,
    SynthExtOscOriginalKeyId = 62,
    SynthExtOscPitchShifterModeId = 70,
    SynthTotalFilterTypeId = 72,
    SynthTotalFilterKeyFollowBaseId = 77,
    SynthTotalFilterEnvelopeClockTriggerId = 88,
    SynthLfoWaveId = 91,
    SynthLfoSyncId = 92,
    SynthLfoClockTriggerId = 97,
    SynthControllerSourceId = 99,
    SynthControllerDestinationId = 100,
    SynthControllerDestinationIndexId = 101,
};

// One controller destination: a parameter, whole (element -1) or one element.
struct SynthDestinationEntry
{
    // Kept per entry because the last eight destinations belong to the Dsp category, while the
    // others are synth parameters.
    PS::Category category;
    int id;
    int element;
};

// Leaving out the element addresses the whole parameter; 0 or more picks one element, as with the
// pairs for ids 8, 30, 47, 60 and 78.
constexpr SynthDestinationEntry synthDestination(int id, int element = -1)
{
    return {PS::Synth, id, element};
}

// Destinations in value order, before the all-oscillator names.
constexpr std::array<SynthDestinationEntry, 85> kSynthDestinations = {{
    synthDestination(5), synthDestination(9), synthDestination(10), synthDestination(23), synthDestination(24),
    synthDestination(21),
    synthDestination(11), synthDestination(12), synthDestination(13), synthDestination(14), synthDestination(15),
    synthDestination(16), synthDestination(17), synthDestination(18), synthDestination(19),
    synthDestination(8, 0), synthDestination(8, 1),
    synthDestination(58), synthDestination(60, 0), synthDestination(60, 1),
    synthDestination(62), synthDestination(67), synthDestination(68), synthDestination(69),
    synthDestination(25), synthDestination(27), synthDestination(28), synthDestination(29), synthDestination(41),
    synthDestination(31), synthDestination(32), synthDestination(33), synthDestination(34), synthDestination(35),
    synthDestination(36), synthDestination(37), synthDestination(38), synthDestination(39),
    synthDestination(30, 0), synthDestination(30, 1),
    synthDestination(42), synthDestination(44), synthDestination(45), synthDestination(46),
    synthDestination(48), synthDestination(49), synthDestination(50), synthDestination(51), synthDestination(52),
    synthDestination(53), synthDestination(54), synthDestination(55), synthDestination(56),
    synthDestination(47, 0), synthDestination(47, 1),
    synthDestination(73), synthDestination(74), synthDestination(75), synthDestination(76), synthDestination(77),
    synthDestination(89),
    synthDestination(79), synthDestination(80), synthDestination(81), synthDestination(82), synthDestination(83),
    synthDestination(84), synthDestination(85), synthDestination(86), synthDestination(87),
    synthDestination(78, 0), synthDestination(78, 1),
    synthDestination(93), synthDestination(94), synthDestination(95), synthDestination(96), synthDestination(98),
    {PS::Dsp, 3, 0}, {PS::Dsp, 3, 1}, {PS::Dsp, 3, 2}, {PS::Dsp, 3, 3},
    {PS::Dsp, 3, 4}, {PS::Dsp, 3, 5}, {PS::Dsp, 3, 6}, {PS::Dsp, 3, 7},
}};

// These follow the 85 entries above, so they take the values 85 to 94. An entry added to or
// removed from the table above shifts all ten.
constexpr std::array<const char *, 10> kSynthOscAllIdNames = {
    "SYNTH_OSC_PORTAMENTO_TIME_ALL_ID",        "SYNTH_OSC_ENVELOPE_INIT_LEVEL_ALL_ID",
    "SYNTH_OSC_ENVELOPE_ATTACK_TIME_ALL_ID",   "SYNTH_OSC_ENVELOPE_ATTACK_LEVEL_ALL_ID",
    "SYNTH_OSC_ENVELOPE_DECAY_TIME_ALL_ID",    "SYNTH_OSC_ENVELOPE_SUSTAIN_LEVEL_ALL_ID",
    "SYNTH_OSC_ENVELOPE_RELEASE1_TIME_ALL_ID", "SYNTH_OSC_ENVELOPE_RELEASE1_LEVEL_ALL_ID",
    "SYNTH_OSC_ENVELOPE_RELEASE2_TIME_ALL_ID", "SYNTH_OSC_ENVELOPE_RELEASE2_LEVEL_ALL_ID",
};

// Controllers the source list names after the control changes 0 to 97.
constexpr int kSynthControlChangeSourceCount = 98;

// Nine lengths on the beat, then the same nine on the up beat, 18 in all. The up-beat form of a
// length therefore stands nine places after the plain one.
QStringList synthBeatTexts()
{
    return {QStringLiteral("1/4 beat"),    QStringLiteral("1/3 beat"),    QStringLiteral("1/2 beat"),
            QStringLiteral("2/3 beat"),    QStringLiteral("1 beat"),      QStringLiteral("3/2 beat"),
            QStringLiteral("2 beat"),      QStringLiteral("3 beat"),      QStringLiteral("4 beat"),
            QStringLiteral("1/4 up beat"), QStringLiteral("1/3 up beat"), QStringLiteral("1/2 up beat"),
            QStringLiteral("2/3 up beat"), QStringLiteral("1 up beat"),   QStringLiteral("3/2 up beat"),
            QStringLiteral("2 up beat"),   QStringLiteral("3 up beat"),   QStringLiteral("4 up beat")};
}

// The list has 107 texts: OFF, 98 control changes and eight further sources.
QStringList synthControllerSourceTexts()
{
    QStringList texts{QStringLiteral("OFF")};
    // OFF takes value 0, so controller n has value n + 1: "Control Change 000" is 1 and "Control
    // Change 097" is 98.
    for (int controller = 0; controller < kSynthControlChangeSourceCount; ++controller)
        texts << QString::asprintf("Control Change %03d", controller);
    // These continue at value 99 with the note-on key number and end at 106 with LFO2. Their order
    // is part of the stored meaning.
    texts << QStringLiteral("Note On Key Number") << QStringLiteral("Note On Velocity")
          << QStringLiteral("Channel Aftertouch") << QStringLiteral("Pitch Bend Up")
          << QStringLiteral("Pitch Bend Down") << QStringLiteral("Modulation") << QStringLiteral("LFO1")
          << QStringLiteral("LFO2");
    return texts;
}

// Turns the destination table into display names, one text per entry and in the same order, so
// that the position remains the destination value.
QStringList synthControllerDestinationTexts()
{
    QStringList texts;
    for (const SynthDestinationEntry &entry : kSynthDestinations) {
        QString name = PsGetParameterName(entry.category, entry.id);
        // The suffix tells the elements of one parameter apart, which would otherwise share a
        // name: element 1 of a parameter ends in "|1".
        if (entry.element >= 0)
            name += QLatin1Char('|') + QString::number(entry.element);
        texts << name;
    }
    // The all-oscillator names go last, so the values of the single destinations do not depend on
    // them.
    return texts + synthOscAllIdNames();
}

// The range comes from the parameter's own maximum, which is included: a maximum of 5 would give
// the six texts "0" to "5".
QStringList synthDestinationIndexTexts()
{
    QStringList texts;
    const int maximum = int(PsGetParameterAttrib(PS::Synth, SynthControllerDestinationIndexId).max);
    for (int index = 0; index <= maximum; ++index)
        texts << QString::number(index);
    return texts;
}

} // namespace

// Also used for the end of the destination list, so both callers see the same names in the same
// order.
QStringList synthOscAllIdNames()
{
    QStringList names;
    for (const char *name : kSynthOscAllIdNames)
        names << QString::fromLatin1(name);
    return names;
}

void registerSynthItemStrings()
{
    // One list serves the three switches: 0 is OFF and 1 is ON.
    const QStringList offOn = {QStringLiteral("OFF"), QStringLiteral("ON")};
    PsItemStringTable::setItems(PS::Synth, SynthOscPortamentoOnOffId, offOn);
    PsItemStringTable::setItems(PS::Synth, SynthOscOnOffId, offOn);
    PsItemStringTable::setItems(PS::Synth, SynthOscLegatoOnOffId, offOn);
    // Read at every call, so the texts follow the categories' display names.
    PsItemStringTable::setItems(PS::Synth, SynthOscSplitWaveSelectId,
                                {PsGetCategoryInfo(PS::Split).name, PsGetCategoryInfo(PS::WaveParam).name});
    // Eight waves for the values 0 to 7; the three pulse entries differ in the ratio their text
    // gives.
    PsItemStringTable::setItems(PS::Synth, SynthLfoWaveId,
                                {QStringLiteral("Sin"), QStringLiteral("Tri"), QStringLiteral("SawUp"),
                                 QStringLiteral("SawDown"), QStringLiteral("Puls_1:3"), QStringLiteral("Puls_2:2"),
                                 QStringLiteral("Puls_3:1"), QStringLiteral("Random")});
    // The tempo sync stands before the sync to the first LFO, which the first
    // LFO's own box leaves out.
    PsItemStringTable::setItems(PS::Synth, SynthLfoSyncId,
                                {QStringLiteral("OFF"), QStringLiteral("Sync to Tempo"),
                                 QStringLiteral("Sync to LFO1")},
                                {0, 2, 1});
    const QStringList beats = synthBeatTexts();
    // The LFO's clock list has no OFF entry, so "1/4 beat" is value 0 here.
    PsItemStringTable::setItems(PS::Synth, SynthLfoClockTriggerId, beats);
    // Envelope triggers can be switched off, which moves each beat up by one: "1 beat" is value 4
    // for the LFO but 5 for an envelope.
    const QStringList clockTriggers = QStringList{QStringLiteral("OFF")} + beats;
    for (int id : {SynthOscPitchEnvelopeClockTriggerId, SynthOscFilterEnvelopeClockTriggerId,
                   SynthOscAmpEnvelopeClockTriggerId, SynthTotalFilterEnvelopeClockTriggerId})
        PsItemStringTable::setItems(PS::Synth, id, clockTriggers);
    // Value 0 is flat, and values 1 to 4 step down to -18dB.
    PsItemStringTable::setItems(PS::Synth, SynthOscFilterGainId,
                                {QStringLiteral("Flat"), QStringLiteral("-3dB"), QStringLiteral("-6dB"),
                                 QStringLiteral("-12dB"), QStringLiteral("-18dB")});
    PsItemStringTable::setItems(PS::Synth, SynthTotalFilterTypeId,
                                {QStringLiteral("LPF"), QStringLiteral("BPF"), QStringLiteral("HPF")});
    PsItemStringTable::setItems(PS::Synth, SynthOscTypeId,
                                {QStringLiteral("Full"), QStringLiteral("Down"), QStringLiteral("Bass")});
    PsItemStringTable::setItems(PS::Synth, SynthExtOscPitchShifterModeId,
                                {QStringLiteral("OFF"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // The four key-follow bases and the EXT oscillator's original key share one list of note
    // names, so a given value reads as the same note in each.
    const QStringList notes = data::noteNames();
    for (int id : {SynthOscPitchKeyFollowBaseId, SynthOscAmpKeyFollowBaseId, SynthOscFilterKeyFollowBaseId,
                   SynthTotalFilterKeyFollowBaseId, SynthExtOscOriginalKeyId})
        PsItemStringTable::setItems(PS::Synth, id, notes);
    PsItemStringTable::setItems(PS::Synth, SynthControllerSourceId, synthControllerSourceTexts());
    // Parameter names are fetched while this list is built; a name changed afterwards shows up
    // here only after another registration.
    PsItemStringTable::setItems(PS::Synth, SynthControllerDestinationId, synthControllerDestinationTexts());
    PsItemStringTable::setItems(PS::Synth, SynthControllerDestinationIndexId, synthDestinationIndexTexts());
}

} // namespace kez::ted::gui
