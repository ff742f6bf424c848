#pragma once

#include "individualparametercommand.h"
#include "iprencoder.h"
#include "ipsencoder.h"

#include <QList>

namespace kez::dman::comm {

// Base of the commands that drive the instrument through its system parameters:
// select a memory item, then read what the system parameters say about it.
class SystemParameterCommand : public IndividualParameterCommand
{
    Q_OBJECT
public:
    // System parameters that describe or select a memory item, and whether
    // the instrument takes bulk sessions now (0: it refuses them).
    enum SystemParameter : quint16 {
        PsCategory = 25,
        PsMemory = 26,
        PsNumber = 27,
        CurrentPsExistence = 29,
        CurrentPsSize = 31,
        CurrentPsName = 33,
        MaxPsNumber = 35,
        BulkSessionEnabled = 40,
    };

    explicit SystemParameterCommand(midi::DeviceHandler *handler, QObject *parent = nullptr);

protected:
    // `last` + 1 values of system parameter `id` from element `index`.
    QVector<int> get(quint16 last, quint16 id, quint16 index);
    void set(quint16 id, int value);
    void selectCategory(int category) { set(PsCategory, category); }
    void selectMemoryType(int memoryType) { set(PsMemory, memoryType); }
    void selectNumber(int number) { set(PsNumber, number); }

    // A single 0 means the area holds no data.
    QVector<int> readAreaStatus(int memoryType, int category, int number);
    QList<int> readDataSize(int category, int number, int memoryType);
    QList<int> readDataSizeList(int category);
    QString readAreaName(bool *ok);

private:
    sysex::IPREncoder m_ipr;
    sysex::IPSEncoder m_ips;
};

} // namespace kez::dman::comm
