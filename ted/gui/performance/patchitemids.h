/*
 * Gives names to the numeric ids that select a performance parameter when a control is bound, a
 * value is read or a text table is attached. The ids are plain integers, so a wrong number still
 * compiles and quietly redirects a control to another parameter. An id does not say which zone or
 * key is meant; the block passed beside it does. Being constexpr at namespace scope, the constants
 * have internal linkage, and several source files can include them without clashing.
 */
#pragma once

// Item ids of the performance parameter set that the performance editors
// bind or give value texts to, by parameter name.
namespace kez::ted::gui::PatchItem {

// The numbering has gaps: the next id named here is 105. Use the names rather than counting on
// from a neighbour.
constexpr int MasterLineSelect = 4;            // PATCH_SG_MASTER_LINE_SELECT
// The part items run from 105 to 115, but 107, 109 and 113 have no name here, so a loop over that
// range would touch ids outside this list.
constexpr int PartToneNumber = 105;            // PATCH_SG_PART_TONE_NUM
constexpr int PartFineTune = 106;              // PATCH_SG_PART_FINE_TUNE
constexpr int PartVolume = 108;                // PATCH_SG_PART_VOLUME
constexpr int PartPan = 110;                   // PATCH_SG_PART_PAN
constexpr int PartChorusSend = 111;            // PATCH_SG_PART_CHO_SEND
constexpr int PartReverbSend = 112;            // PATCH_SG_PART_REV_SEND
constexpr int PartLineSelect = 114;            // PATCH_SG_PART_LINE_SELECT
constexpr int AnalogInputAutoLevel = 124;      // PATCH_SG_ANALOG_INPUT_AUTO_LEVEL_CONTROL
constexpr int DspSetupNumber = 131;            // PATCH_SG_DSP_SETUP_NUMBER
constexpr int SystemReverbType = 134;          // PATCH_SG_SYS_REV_TYPE
constexpr int SystemReverbLevel = 135;         // PATCH_SG_SYS_REV_LEVEL
constexpr int SystemReverbTime = 136;          // PATCH_SG_SYS_REV_TIME
// Chorus starts at 138, not directly after the reverb time at 136.
constexpr int SystemChorusLevel = 138;         // PATCH_SG_SYS_CHO_LEVEL
constexpr int SystemChorusRate = 139;          // PATCH_SG_SYS_CHO_RATE
constexpr int SystemChorusSendToReverb = 140;  // PATCH_SG_SYS_CHO_SENDTOREV
// The four equalizer bands alternate gain and frequency from low to high, so a band's gain is 141
// + 2 * band and its frequency is one more: band 2, the high mid, has 145 and 146.
constexpr int MasterEqLowGain = 141;           // PATCH_SG_MASTER_EQ_LOW_GAIN
constexpr int MasterEqLowFrequency = 142;      // PATCH_SG_MASTER_EQ_LOW_FREQUENCY
constexpr int MasterEqLowMidGain = 143;        // PATCH_SG_MASTER_EQ_LOWMID_GAIN
constexpr int MasterEqLowMidFrequency = 144;   // PATCH_SG_MASTER_EQ_LOWMID_FREQUENCY
constexpr int MasterEqHighMidGain = 145;       // PATCH_SG_MASTER_EQ_HIGHMID_GAIN
constexpr int MasterEqHighMidFrequency = 146;  // PATCH_SG_MASTER_EQ_HIGHMID_FREQUENCY
constexpr int MasterEqHighGain = 147;          // PATCH_SG_MASTER_EQ_HIGH_GAIN
constexpr int MasterEqHighFrequency = 148;     // PATCH_SG_MASTER_EQ_HIGH_FREQUENCY
constexpr int MasterEqOnOff = 149;             // PATCH_SG_MASTER_EQ_ON_OFF
// Short names such as Name, Pedal and Tempo rely on the PatchItem qualifier to stay clear in the
// editors.
constexpr int Name = 150;                      // PATCH_ETC_NAME
constexpr int KnobParameter = 152;             // PATCH_ETC_KNOB_PARAM
constexpr int Pedal = 157;                     // PATCH_ETC_PEDAL
constexpr int TouchCurve = 158;                // PATCH_ETC_TOUCH_CURVE
constexpr int Tempo = 160;                     // PATCH_ETC_TEMPO
constexpr int StepSequenceNumber = 161;        // PATCH_ETC_STEPSEQ_NUMBER
constexpr int StepSequenceSoloPart = 162;      // PATCH_ETC_STEPSEQ_SOLOPART
constexpr int StepSequenceChange = 163;        // PATCH_ETC_STEPSEQ_CHANGE
constexpr int StepSequenceKeyShift = 164;      // PATCH_ETC_STEPSEQ_STEP_KEYSHIFT
constexpr int StepSequenceStepPattern = 165;   // PATCH_ETC_STEPSEQ_STEP_PATTERN
constexpr int ArpeggioEnable = 166;            // PATCH_ETC_ARPEGGIO_ENABLE
// The arpeggio's key range comes before its number, while the phrase's comes after it, so offsets
// from one group do not carry over to the other.
constexpr int ArpeggioKeyRangeLow = 167;       // PATCH_ETC_ARPEGGIO_KEYRANGE_LOW
constexpr int ArpeggioKeyRangeHigh = 168;      // PATCH_ETC_ARPEGGIO_KEYRANGE_HI
constexpr int ArpeggioNumber = 169;            // PATCH_ETC_ARPEGGIO_NUMBER
constexpr int ArpeggioHold = 170;              // PATCH_ETC_ARPEGGIO_HOLD
constexpr int ArpeggioStepSync = 171;          // PATCH_ETC_ARPEGGIO_STEP_SYNC
constexpr int PhraseEnable = 172;              // PATCH_ETC_PHRASE_ENABLE
constexpr int PhraseNumber = 173;              // PATCH_ETC_PHRASE_NUMBER
constexpr int PhraseKeyRangeLow = 174;         // PATCH_ETC_PHRASE_KEYRANGE_LOW
constexpr int PhraseKeyRangeHigh = 175;        // PATCH_ETC_PHRASE_KEYRANGE_HI
constexpr int SamplingNumber = 177;            // PATCH_ETC_SAMPLING_NUMBER
// The target decides what the three index items after it mean, so their texts are looked up by
// target first. For a Tone key, Index1 holds the zone.
constexpr int MultiFunctionKeyTarget = 180;    // PATCH_ETC_MULTIFUNCKEY_KEYSETTING_TARGET
constexpr int MultiFunctionKeyIndex1 = 181;    // PATCH_ETC_MULTIFUNCKEY_KEYSETTING_INDEX1
constexpr int MultiFunctionKeyIndex2 = 182;    // PATCH_ETC_MULTIFUNCKEY_KEYSETTING_INDEX2
constexpr int MultiFunctionKeyIndex3 = 183;    // PATCH_ETC_MULTIFUNCKEY_KEYSETTING_INDEX3
// PatchEtcZoneUnitWidget writes 184 to 198 as literals in its binding table, so a change to a zone
// id here has to be made there too.
constexpr int ZoneEnable = 184;                // PATCH_ETC_ZONE_ZONE_ENABLE
constexpr int ZoneKeyRangeLow = 185;           // PATCH_ETC_ZONE_KEYRANGE_LOW
constexpr int ZoneKeyRangeHigh = 186;          // PATCH_ETC_ZONE_KEYRANGE_HI
constexpr int ZoneBendRangeLow = 187;          // PATCH_ETC_ZONE_BENDRANGE_LOW
constexpr int ZoneBendRangeHigh = 188;         // PATCH_ETC_ZONE_BENDRANGE_HI
constexpr int ZoneOctaveShift = 189;           // PATCH_ETC_ZONE_OCTAVESHIFT
constexpr int ZoneTranspose = 190;             // PATCH_ETC_ZONE_TRANSPOSE
constexpr int ZoneKnob1Enable = 191;           // PATCH_ETC_ZONE_KNOB1_ENABLE
constexpr int ZoneKnob2Enable = 192;           // PATCH_ETC_ZONE_KNOB2_ENABLE
constexpr int ZoneKnob3Enable = 193;           // PATCH_ETC_ZONE_KNOB3_ENABLE
constexpr int ZoneKnob4Enable = 194;           // PATCH_ETC_ZONE_KNOB4_ENABLE
// Bender comes before wheel in number, though the zone unit lists the wheel first.
constexpr int ZoneBenderEnable = 195;          // PATCH_ETC_ZONE_BENDER_ENABLE
constexpr int ZoneWheelEnable = 196;           // PATCH_ETC_ZONE_WHEEL_ENABLE
constexpr int ZonePedalEnable = 197;           // PATCH_ETC_ZONE_PEDAL_ENABLE
constexpr int ZoneArpeggioEnable = 198;        // PATCH_ETC_ZONE_ARPEGGIO_ENABLE
// The zone unit's bindings stop at 198 and leave this item out.
constexpr int ZonePhraseEnable = 199;          // PATCH_ETC_ZONE_PHRASE_ENABLE
constexpr int MidiOutChannel = 200;            // PATCH_ETC_MIDI_OUTCH
constexpr int MidiInChannel = 201;             // PATCH_ETC_MIDI_INCH
constexpr int MidiGeneratorOut = 202;          // PATCH_ETC_MIDI_GENOUT
constexpr int MidiPortOut = 203;               // PATCH_ETC_MIDI_MIDIOUT
constexpr int MidiUsbOut = 204;                // PATCH_ETC_MIDI_USBOUT

} // namespace kez::ted::gui::PatchItem
