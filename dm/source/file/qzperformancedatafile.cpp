#include "qzperformancedatafile.h"

#include "pstypes.h"

namespace kez::dman::file {

namespace {

constexpr QzFileKind PerformanceKind{"Performance File", "ZPF", sysex::PS::Patch};

} // namespace

QzPerformanceDataFile::QzPerformanceDataFile() : DescribedQzFile(PerformanceKind) {}

} // namespace kez::dman::file
