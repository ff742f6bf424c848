/*
 * Asks the instrument about one memory area and packs the answers into an AreaData. Each path
 * through step() finishes the command, so it runs at most once, and result() copies whatever was
 * gathered by then.
 */
#include "areadatacommand.h"

namespace kez::dman::comm {

AreaDataCommand::AreaDataCommand(midi::DeviceHandler *handler, int category, unsigned number,
                                 int memoryType, QObject *parent)
    : SystemParameterCommand(handler, parent)
    , m_category(category)
    , m_number(number)
    , m_memoryType(memoryType)
{
    qRegisterMetaType<AreaData>("AreaData");
}

void AreaDataCommand::finishWith(CommandErrorCode::T code)
{
    // A command cancelled meanwhile keeps its Cancelled code, even when NoError is passed here.
    setErrorCode(code);
    finish();
}

void AreaDataCommand::step()
{
    if (!checkDeviceOpen())
        return;
    selectMemoryType(m_memoryType);
    selectCategory(m_category);
    selectNumber(int(m_number));
    const QVector<int> status = readAreaStatus(m_memoryType, m_category, int(m_number));
    if (status.size() != 1)
        return finishWith(CommandErrorCode::CommunicationError);
    m_used = status.first() != 0;
    // An unused area is a valid answer: no error, an empty name and size 0.
    if (!m_used)
        return finishWith(CommandErrorCode::NoError);
    bool ok = false;
    // Neither this read nor the size read below names the area; both rest on the selections made
    // above.
    m_name = readAreaName(&ok);
    if (!ok)
        return finishWith(CommandErrorCode::CommunicationError);
    const QVector<int> size = get(0, CurrentPsSize, 0);
    if (size.size() != 1)
        return finishWith(CommandErrorCode::CommunicationError);
    m_size = size.first();
    finishWith(CommandErrorCode::NoError);
}

QVariant AreaDataCommand::result() const
{
    AreaData data;
    data.error = errorCode();
    data.category = m_category;
    data.number = int(m_number);
    data.used = m_used;
    data.name = m_name;
    data.size = m_size;
    return QVariant::fromValue(data);
}

} // namespace kez::dman::comm
