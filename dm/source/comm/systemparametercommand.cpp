/*
 * Turns selections and queries into system parameter messages: the select functions write a
 * category, memory type and number, and later reads describe the item those writes left selected.
 * One read encoder and one write encoder are reused, so get() and set() fill in the fields before
 * each message. readAreaName() selects nothing, so its caller must have done so.
 */
#include "systemparametercommand.h"

#include "pstypes.h"

namespace kez::dman::comm {

namespace {
constexpr quint16 ToneChangedId = 5;  // marks a stored tone that holds data
constexpr int AreaNameHalf = 8;       // the name is read in two runs of eight
}

SystemParameterCommand::SystemParameterCommand(midi::DeviceHandler *handler, QObject *parent)
    : IndividualParameterCommand(handler, parent)
    , m_ipr(sysex::PS::System, sysex::PS::User)
    , m_ips(sysex::PS::System, sysex::PS::User)
{
}

QVector<int> SystemParameterCommand::get(quint16 last, quint16 id, quint16 index)
{
    // The length field holds the last offset, so 0 asks for one value and 7 for eight.
    m_ipr.setLength(last);
    m_ipr.setId(id);
    m_ipr.setIndex(index);
    return request(m_ipr);
}

void SystemParameterCommand::set(quint16 id, int value)
{
    m_ips.setId(id);
    m_ips.setIndex(0);
    m_ips.setValue(value);
    send(m_ips);
}

QVector<int> SystemParameterCommand::readAreaStatus(int memoryType, int category, int number)
{
    // A stored tone is addressed by its number and needs no selection. For other areas the
    // arguments are not sent, and the item selected beforehand answers.
    if (category == sysex::PS::Tone && memoryType == sysex::PS::Store) {
        sysex::IPREncoder toneChanged(category, memoryType);
        toneChanged.setNumber(quint16(number));
        toneChanged.setId(ToneChangedId);
        return request(toneChanged);
    }
    return get(0, CurrentPsExistence, 0);
}

QList<int> SystemParameterCommand::readDataSize(int category, int number, int memoryType)
{
    selectCategory(category);
    selectMemoryType(memoryType);
    selectNumber(number);
    const QVector<int> size = get(0, CurrentPsSize, 0);
    return size.isEmpty() ? QList<int>() : QList<int>{size.first()};
}

QList<int> SystemParameterCommand::readDataSizeList(int category)
{
    selectNumber(0);
    selectCategory(category);
    selectMemoryType(sysex::PS::Store);
    const QVector<int> count = get(0, MaxPsNumber, 0);
    if (count.isEmpty())
        return {};
    QList<int> sizes;
    for (int item = 0; item < count.first(); ++item) {
        selectNumber(item);
        const QVector<int> size = get(0, CurrentPsSize, 0);
        // One missing size discards the whole list, as a shorter one would pass for fewer items.
        // An empty list therefore means a failed read or a count of 0.
        if (size.isEmpty())
            return {};
        sizes.append(size.first());
    }
    return sizes;
}

QString SystemParameterCommand::readAreaName(bool *ok)
{
    QVector<int> name = get(AreaNameHalf - 1, CurrentPsName, 0);
    bool complete = name.size() == AreaNameHalf;
    // Elements 0 to 7 must arrive in full before 8 to 15 are asked for; a short half gives an
    // empty name.
    if (complete) {
        const QVector<int> rest = get(AreaNameHalf - 1, CurrentPsName, AreaNameHalf);
        complete = rest.size() == AreaNameHalf;
        name += rest;
    }
    if (ok)
        *ok = complete;
    return complete ? valuesToString(name) : QString();
}

} // namespace kez::dman::comm
