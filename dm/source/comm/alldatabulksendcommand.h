#pragma once

#include "bulksendcommand.h"

namespace kez::dman::comm {

// Restore: writes a whole-memory image back, block by block, in one session,
// with the animation frames interleaved before the blocks. The image must
// match the connected model's block layout exactly.
class AllDataBulkSendCommand : public BulkSendCommand
{
    Q_OBJECT
public:
    // The pause after the first frame, which the instrument needs to show it;
    // setPauseAfterLcd() before the run sets another.
    static constexpr int FirstFramePauseMs = 1000;

    // The pause that new restores start with; tests whose restores are built
    // inside the communicator shorten it, as the loopback instrument needs none.
    static void setDefaultFirstFramePause(int milliseconds);
    static int defaultFirstFramePause();

    AllDataBulkSendCommand(midi::DeviceHandler *handler, QIODevice *device, QObject *parent = nullptr);
    ~AllDataBulkSendCommand() override;

    void setExpectedSizes(const QList<unsigned> &sizes) { m_expectedSizes = sizes; }
    const QList<unsigned> &expectedSizes() const { return m_expectedSizes; }

protected:
    void start() override;
    void finishTransfer() override;

private:
    bool imageFitsLayout(const QByteArray &image);
    // What a failed restore left in the instrument's memory, for the user.
    QString memoryStateText() const;

    QList<unsigned> m_expectedSizes;
};

} // namespace kez::dman::comm
