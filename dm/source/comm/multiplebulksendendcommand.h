#pragma once

#include "bulkdumpcommand.h"

namespace kez::dman::comm {

// Closes the multiple-send session the instrument keeps open after a bulk
// send (EBS) and forgets the recorded session. Waits for nothing.
class MultipleBulkSendEndCommand : public BulkDumpCommand
{
    Q_OBJECT
public:
    static constexpr int MemoryTypeNotGiven = 4;

    MultipleBulkSendEndCommand(midi::DeviceHandler *handler, int category, int number,
                               QObject *parent = nullptr);
    ~MultipleBulkSendEndCommand() override;

protected:
    void step() override;
    QVariant result() const override { return {}; }
    bool hasWork(const BulkTransferItem &) const override { return true; }

private:
    int sessionMemoryType() const;
};

} // namespace kez::dman::comm
