#pragma once

#include "individualparametercommand.h"
#include "ipsencoder.h"

namespace kez::ted::comm {

// Writes values of one parameter; the instrument does not answer.
class IpsExecuteCommand : public dman::comm::IndividualParameterCommand
{
    Q_OBJECT
public:
    IpsExecuteCommand(dman::midi::DeviceHandler *handler, const dman::sysex::IPSEncoder &ips,
                      QObject *parent = nullptr);

protected:
    void step() override;
    QVariant result() const override { return {}; }

private:
    dman::sysex::IPSEncoder m_ips;
};

} // namespace kez::ted::comm
