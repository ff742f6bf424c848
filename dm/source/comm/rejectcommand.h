#pragma once

#include "bulkdumpcommand.h"

namespace kez::dman::comm {

// Tells the instrument to drop a transfer: EXI, a short pause, then RJC for
// the given set in Store memory. Waits for nothing.
class RejectCommand : public BulkDumpCommand
{
    Q_OBJECT
public:
    static constexpr int PauseMs = 100;

    RejectCommand(midi::DeviceHandler *handler, int category, int number, QObject *parent = nullptr);
    ~RejectCommand() override;

protected:
    void step() override;
    QVariant result() const override { return {}; }
    bool hasWork(const BulkTransferItem &) const override { return true; }
};

} // namespace kez::dman::comm
