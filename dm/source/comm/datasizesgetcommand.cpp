/*
 * Selects a memory type and category once, then reads the size of each area in turn with the
 * inherited parameter calls. The list is complete or empty.
 */
#include "datasizesgetcommand.h"

#include "pstypes.h"

namespace kez::dman::comm {

DataSizesGetCommand::DataSizesGetCommand(midi::DeviceHandler *handler, int categoryNumber,
                                         unsigned firstArea, unsigned lastArea, QObject *parent)
    : SystemParameterCommand(handler, parent)
    , m_categoryNumber(categoryNumber)
    , m_firstArea(firstArea)
    , m_lastArea(lastArea)
{
    qRegisterMetaType<QList<unsigned>>("QList<unsigned>");
}

void DataSizesGetCommand::step()
{
    if (!checkDeviceOpen())
        return;
    selectMemoryType(sysex::PS::Store);
    selectCategory(m_categoryNumber);
    // The counter is 64 bits wide: with a last area of 4294967295, a 32-bit one would wrap to 0
    // and never pass it.
    for (quint64 area = m_firstArea; area <= m_lastArea; ++area) {
        selectNumber(int(area));
        const QVector<int> size = get(0, CurrentPsSize, 0);
        if (size.isEmpty()) {
            // Sizes already read are discarded, since a shortened list could not be told from a
            // full one.
            m_sizes.clear();
            break;
        }
        m_sizes.append(unsigned(size.first()));
    }
    finish();
}

QVariant DataSizesGetCommand::result() const
{
    return QVariant::fromValue(m_sizes);
}

} // namespace kez::dman::comm
