/*
 * Upgrades a DSP record from format 0 to format 1, either by rewriting its bytes or by setting the
 * flag alone. Both ways act only when the current flag is 0 and the requested target is 1, so
 * repeating a call changes nothing.
 */
#include "dspdatafile.h"

#include "datacategories.h"
#include "fileresult.h"

#include <array>

namespace kez::dman::file {

namespace {

constexpr int OlderRecordBytes = 84;
// The time-base selectors moved from a running number to a bit mask.
constexpr int FirstSelector = 72;
constexpr int LastSelector = 80;
constexpr std::array<char, 4> SelectorMasks{0, 1, 4, 8};
constexpr int SwitchByte = 83;
constexpr int ClearedBytes[] = {26, 27};

// Accepts whatever QVariant converts to the integer 1, the string "1" included; `ok` is read only
// after toInt() has set it.
bool targetsFormat1(const QVariant &target)
{
    bool ok = false;
    return target.toInt(&ok) == 1 && ok;
}

} // namespace

QString DspDataFile::expectedTag() const
{
    return QStringLiteral("DS7F");
}

const data::DataCategory *DspDataFile::category() const
{
    return data::DspDataCategory::instance();
}

int DspDataFile::convertFormat(const QVariant &target)
{
    if (formatFlag() != 0 || !targetsFormat1(target))
        return FileResult::Success;
    QByteArray record = data();
    // Checked before the first change, because the steps below index fixed positions up to 83.
    if (record.size() != OlderRecordBytes)
        return FileResult::InvalidContent;
    for (int i = FirstSelector; i <= LastSelector; ++i) {
        // Unsigned, so that a byte such as 0xFF becomes 255 and falls outside the table instead of
        // giving a negative index.
        const auto value = quint8(record[i]);
        // The old numbers 0, 1, 2, 3 become 0, 1, 4, 8; a higher one becomes 0.
        record[i] = value < SelectorMasks.size() ? SelectorMasks[value] : char(0);
    }
    // Only the lowest bit counts, and it moves up one place: 1 and 3 become 2, while 2 becomes 0.
    record[SwitchByte] = (record[SwitchByte] & 1) ? char(2) : char(0);
    for (int i : ClearedBytes)
        record[i] = 0;
    setData(record);
    setFormatFlag(1);
    return FileResult::Success;
}

int DspDataFile::markFormat(const QVariant &target)
{
    if (formatFlag() == 0 && targetsFormat1(target))
        setFormatFlag(1);
    return FileResult::Success;
}

} // namespace kez::dman::file
