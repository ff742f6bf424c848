/*
 * Measures how much of a category's Store memory is used, in a single step, and fills m_result
 * with the total and the used bytes. step() selects memory type and category first, and the reads
 * after it rely on that selection. The used bytes come from one of three methods, picked by
 * category, and a failed read in any of them makes the whole result a failure.
 */
#include "categorymemorycommand.h"

#include "pstypes.h"

#include <algorithm>

namespace kez::dman::comm {

namespace {
constexpr quint16 AreaSize = 36;
constexpr quint16 FreeSize = 38;
constexpr int Success = 0;
constexpr int Failure = 1;
}

CategoryMemoryCommand::CategoryMemoryCommand(midi::DeviceHandler *handler, int category, QObject *parent)
    : SystemParameterCommand(handler, parent)
    , m_category(category)
{
    qRegisterMetaType<CategoryMemoryCommandInfo>("CategoryMemoryCommandInfo");
    qRegisterMetaType<CategoryMemoryCommandResult>("CategoryMemoryCommandResult");
}

CategoryMemoryCommandInfo CategoryMemoryCommand::info() const
{
    const QVariant start = startInfo();
    return start.canConvert<CategoryMemoryCommandInfo>() ? start.value<CategoryMemoryCommandInfo>()
                                                         : CategoryMemoryCommandInfo();
}

void CategoryMemoryCommand::step()
{
    if (!checkDeviceOpen()) {
        m_result.status = Failure;
        return;
    }
    // Failure is the starting value, so an unreadable total needs no branch of its own.
    m_result = {Failure, 0, 0, m_category};
    selectMemoryType(sysex::PS::Store);
    selectCategory(m_category);
    const QVector<int> total = get(0, AreaSize, 0);
    if (!total.isEmpty()) {
        m_result.total = total.first();
        const CategoryMemoryCommandInfo categoryInfo = info();
        bool ok = false;
        if (m_category == sysex::PS::Sequence)
            ok = sumAreaSizes(categoryInfo);
        else if (m_category == sysex::PS::MusicPreset)
            ok = measureByFirstUsedArea(categoryInfo);
        else
            ok = measureByFreeSize();
        m_result.status = ok ? Success : Failure;
        if (!ok)
            m_result.used = 0;
    }
    finish();
}

// The sum reaches m_result only when every area has answered; areas of 100, 0 and 50 bytes give
// 150.
bool CategoryMemoryCommand::sumAreaSizes(const CategoryMemoryCommandInfo &categoryInfo)
{
    int used = 0;
    for (int area = 0; area < categoryInfo.areaCount; ++area) {
        selectNumber(area);
        const QVector<int> size = get(0, CurrentPsSize, 0);
        if (size.isEmpty())
            return false;
        used += size.first();
    }
    m_result.used = used;
    return true;
}

bool CategoryMemoryCommand::measureByFirstUsedArea(const CategoryMemoryCommandInfo &categoryInfo)
{
    const int emptyUse = categoryInfo.areaOverhead * categoryInfo.areaCount;
    for (int area = 0; area < categoryInfo.areaCount; ++area) {
        selectNumber(area);
        const QVector<int> status = readAreaStatus(sysex::PS::Store, sysex::PS::MusicPreset, area);
        if (status.isEmpty())
            return false;
        if (status.first() != 1)
            continue;
        const QVector<int> free = get(0, FreeSize, 0);
        if (free.isEmpty())
            return false;
        // With a total of 1000, an overhead of 4 and 10 areas, emptyUse is 40. Free 900 gives 1000
        // + 4 - 900 = 104. Free 1000 gives 4, which is raised to 41 so that a used area always
        // reads as more than none.
        const int allocated = std::max(m_result.total + categoryInfo.areaOverhead - free.first(), 0);
        m_result.used = std::max(allocated, emptyUse + 1);
        return true;
    }
    m_result.used = emptyUse;
    return true;
}

// Reads with the selection step() made; a total of 1000 with 300 free gives 700.
bool CategoryMemoryCommand::measureByFreeSize()
{
    const QVector<int> free = get(0, FreeSize, 0);
    if (free.isEmpty())
        return false;
    m_result.used = m_result.total - free.first();
    return true;
}

QVariant CategoryMemoryCommand::result() const
{
    return QVariant::fromValue(m_result);
}

} // namespace kez::dman::comm
