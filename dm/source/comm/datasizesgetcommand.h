#pragma once

#include "systemparametercommand.h"

namespace kez::dman::comm {

// Reads the data sizes of a run of user areas of one category.
class DataSizesGetCommand : public SystemParameterCommand
{
    Q_OBJECT
public:
    DataSizesGetCommand(midi::DeviceHandler *handler, int categoryNumber, unsigned firstArea,
                        unsigned lastArea, QObject *parent = nullptr);

protected:
    void step() override;
    // The sizes as "QList<unsigned>"; empty when a read failed.
    QVariant result() const override;

private:
    int m_categoryNumber;
    unsigned m_firstArea;
    unsigned m_lastArea;
    QList<unsigned> m_sizes;
};

} // namespace kez::dman::comm
