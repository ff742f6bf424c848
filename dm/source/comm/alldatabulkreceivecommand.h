#pragma once

#include "bulkreceivecommand.h"

namespace kez::dman::comm {

// Backup: reads the instrument's whole user memory, block by block, into one
// image while the instrument shows an animation frame before every block.
class AllDataBulkReceiveCommand : public BulkReceiveCommand
{
    Q_OBJECT
public:
    AllDataBulkReceiveCommand(midi::DeviceHandler *handler, QIODevice *device, QObject *parent = nullptr);
    ~AllDataBulkReceiveCommand() override;

    // The connected model's block sizes, in block order.
    void setExpectedSizes(const QList<unsigned> &sizes) { m_expectedSizes = sizes; }
    const QList<unsigned> &expectedSizes() const { return m_expectedSizes; }

protected:
    void start() override;
    void finishTransfer() override;

private:
    QList<unsigned> m_expectedSizes;
};

} // namespace kez::dman::comm
