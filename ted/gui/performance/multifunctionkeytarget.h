#pragma once

#include <QStringList>

namespace kez::ted::gui {

// What a multi-function key controls: the value of its target parameter. The
// meaning of the key's three arguments depends on it.
enum MultiFunctionKeyTarget : int {
    MultiFunctionKeyNone = 0,
    MultiFunctionKeyPhrase1,
    MultiFunctionKeyPhrase2,
    MultiFunctionKeyTempo,
    MultiFunctionKeyTone,
    MultiFunctionKeyStepSeq,
    MultiFunctionKeyChain,
    MultiFunctionKeyDsp,
    MultiFunctionKeyDspLine,
    MultiFunctionKeyNote,
    MultiFunctionKeyControlChange,
    MultiFunctionKeyProgramChange,
    MultiFunctionKeyChannelPressure,
    MultiFunctionKeyPitchBend,
    MultiFunctionKeyPolyPressure,
    MultiFunctionKeyTargetCount
};

// The value texts of the target parameter, value 0 first. Set files store the
// target by its text, so "Pharse 1" keeps its spelling.
QStringList multiFunctionKeyTargetTexts();

} // namespace kez::ted::gui
