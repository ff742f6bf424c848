/*
 * Reads a DSP setting file by trying the container parse first and the common format second, so
 * the result code of a doubly failed parse comes from the common reader.
 */
#include "qzdspdatafile.h"

#include "dspdatafile.h"
#include "fileresult.h"
#include "pstypes.h"

namespace kez::dman::file {

namespace {

constexpr QzFileKind DspKind{"DSP-Data File", "DS7", sysex::PS::Dsp};
// Closes a record taken over from the common format.
const QByteArray CommonRecordTail("\x01\x00", 2);

} // namespace

QzDspDataFile::QzDspDataFile() : DescribedQzFile(DspKind) {}

int QzDspDataFile::parse(const QByteArray &bytes)
{
    if (DescribedQzFile::parse(bytes) == FileResult::Success)
        return FileResult::Success;
    DspDataFile common;
    const int result = common.parse(bytes);
    if (result != FileResult::Success)
        return result;
    if (!common.validate())
        return FileResult::InvalidContent;
    setData(common.data() + CommonRecordTail);
    // The failed container parse may already have stored a flag read from these bytes.
    setFormatFlag(0);
    return FileResult::Success;
}

} // namespace kez::dman::file
