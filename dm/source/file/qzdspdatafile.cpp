#include "qzdspdatafile.h"

#include "pstypes.h"

namespace kez::dman::file {

namespace {

constexpr QzFileKind DspKind{"DSP-Data File", "DS7", sysex::PS::Dsp};

} // namespace

QzDspDataFile::QzDspDataFile() : DescribedQzFile(DspKind) {}

} // namespace kez::dman::file
