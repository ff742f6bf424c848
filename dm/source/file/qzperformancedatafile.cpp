/*
 * Parses a performance and adapts it to the model in use when the two format flags differ. The
 * container parse fills in data and flag first; then flag 1 to 2 rewrites the body, flag 2 to 1
 * keeps it, and any other difference is refused.
 */
#include "qzperformancedatafile.h"

#include "fileresult.h"
#include "keyboardinfo.h"
#include "psbitplacement.h"
#include "psparameterpath.h"
#include "pstypes.h"

namespace kez::dman::file {

namespace PS = sysex::PS;

namespace {

constexpr QzFileKind PerformanceKind{"Performance File", "ZPF", PS::Patch};

constexpr int MultiFunctionKeys = 25;
constexpr int KeyTargetId = 180;
constexpr int KeyIndex2Id = 182;
constexpr int KeyIndex3Id = 183;
// The key target whose second and third index the newer range reads differently.
constexpr uint ClearedTarget = 5;

QString patchKey(int id, int block)
{
    return ted::data::makeKey(PS::Patch, id, {quint16(block)}, 0);
}

// A performance of the first range in the layout of the second.
QByteArray toSecondRange(const QByteArray &body)
{
    ted::data::PsValueMap values = ted::data::decodePsBlob(PS::Patch, body);
    for (int block = 0; block < MultiFunctionKeys; ++block) {
        // Only keys with target 5 lose their second and third index; the other decoded values go
        // back into the blob as they were read.
        if (values.value(patchKey(KeyTargetId, block)) != ClearedTarget)
            continue;
        values.insert(patchKey(KeyIndex2Id, block), 0);
        values.insert(patchKey(KeyIndex3Id, block), 0);
    }
    return ted::data::encodePsBlob(PS::Patch, values, ted::data::psBlobAlignment(PS::Patch));
}

} // namespace

QzPerformanceDataFile::QzPerformanceDataFile() : DescribedQzFile(PerformanceKind) {}

int QzPerformanceDataFile::parse(const QByteArray &bytes)
{
    const int result = DescribedQzFile::parse(bytes);
    if (result != FileResult::Success)
        return result;
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    // With no model in use 0 is expected, so files with flag 1 or 2 are refused.
    const int expected = model ? model->formatFlag(PS::Patch) : 0;
    if (formatFlag() == expected)
        return FileResult::Success;
    if (formatFlag() == 1 && expected == 2)
        setData(toSecondRange(data()));
    else if (!(formatFlag() == 2 && expected == 1))
        return FileResult::InvalidContent;
    // Reached by both directions, so the stored flag names the layout the body is now used as.
    setFormatFlag(expected);
    return FileResult::Success;
}

} // namespace kez::dman::file
