#pragma once

#include "individualparametercommand.h"
#include "iprencoder.h"

#include <QMetaType>

namespace kez::ted::comm {

// Values read by an IprExecuteCommand, in element order.
using IprExecuteCommandResult = QVector<int>;

// Reads values of one parameter with one request.
class IprExecuteCommand : public dman::comm::IndividualParameterCommand
{
    Q_OBJECT
public:
    IprExecuteCommand(dman::midi::DeviceHandler *handler, const dman::sysex::IPREncoder &ipr,
                      QObject *parent = nullptr);

protected:
    void step() override;
    QVariant result() const override;

private:
    dman::sysex::IPREncoder m_ipr;
    QVector<int> m_values;
};

} // namespace kez::ted::comm
