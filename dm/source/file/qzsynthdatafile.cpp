#include "qzsynthdatafile.h"

#include "pstypes.h"

namespace kez::dman::file {

namespace {

constexpr QzFileKind SynthKind{"Solo-Synthesizer Tone File", "ZSY", sysex::PS::Synth};

} // namespace

QzSynthDataFile::QzSynthDataFile() : QzToneDataFile(SynthKind) {}

} // namespace kez::dman::file
