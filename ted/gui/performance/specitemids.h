#pragma once

// Item ids of the setting parameter set that the setting editor binds or
// gives value texts to, by parameter name.
namespace kez::ted::gui::SpecItem {

constexpr int PatchFilter = 1;           // SPEC_PATCH_FILTER
constexpr int StartUpItem = 2;           // SPEC_STARTUP_ITEMSELECT
constexpr int MasterTune = 4;            // SPEC_SETTING_TUNE
constexpr int MasterCoarseTune = 5;      // SPEC_SETTING_COARSE
constexpr int Transpose = 12;            // SPEC_TRANSPOSE
constexpr int OctaveShift = 13;          // SPEC_OCTAVE_SHIFT
constexpr int LocalControl = 15;         // SPEC_LOCAL_CONTROL
constexpr int LcdContrast = 18;          // SPEC_LCD_CONTRAST
constexpr int AutoPowerOff = 19;         // SPEC_APO_MODE
constexpr int MidiOutSelect = 59;        // SPEC_MIDIOUT_SELECT
constexpr int UsbOutSelect = 60;         // SPEC_USBOUT_SELECT
constexpr int MidiInEnable = 61;         // SPEC_MIDIIN_ENABLE
constexpr int UsbInEnable = 62;          // SPEC_USBIN_ENABLE
constexpr int SyncMode = 63;             // SPEC_SYNC_MODE
constexpr int PerformanceNrpn = 64;      // SPEC_PATCH_PC_ENABLE
constexpr int StepSequencerNrpn = 65;    // SPEC_STEPSEQ_PC_ENABLE
constexpr int PhraseNrpn = 66;           // SPEC_PHRASE_PC_ENABLE
constexpr int ArpeggioNrpn = 67;         // SPEC_ARPEGGIO_PC_ENABLE
constexpr int DeviceId = 68;             // SPEC_DEVICE_ID
constexpr int BasicChannel = 69;         // SPEC_BASIC_CH
constexpr int PhraseGuide = 72;          // SPEC_PHRASE_GUIDE
constexpr int PhrasePrecount = 73;       // SPEC_PHRASE_PRECOUNT
constexpr int PhraseBeat = 74;           // SPEC_PHRASE_BEAT
constexpr int PhraseEndQuantize = 75;    // SPEC_PHRASE_ENDQNTZ
constexpr int PhraseNoteQuantize = 76;   // SPEC_PHRASE_NOTEQNTZ

// The device id that addresses every instrument.
constexpr int DeviceIdAll = 127;

} // namespace kez::ted::gui::SpecItem
