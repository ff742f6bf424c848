#pragma once

#include "abstractcommand.h"

namespace kez::ted::comm {

// Pauses the queue to give the instrument time after a change. Needs no port.
class WaitCommand : public dman::comm::AbstractCommand
{
    Q_OBJECT
public:
    explicit WaitCommand(int milliseconds, QObject *parent = nullptr);

protected:
    void step() override;
    QVariant result() const override { return {}; }
    bool needsInputClear() const override { return false; }

private:
    int m_milliseconds;
};

} // namespace kez::ted::comm
