#pragma once

#include "bulkreceivecommandresult.h"
#include "bulksendcommand.h"

namespace kez::dman::comm {

// Reads one or more parameter sets out of the instrument: their sizes first,
// then the LCD image in a send session, then every item in a receive session
// of its own (data request, packets each acknowledged, end acknowledged). The
// data is collected in the device and cut into the items at the end; it must
// have exactly the announced sizes.
class BulkReceiveCommand : public BulkSendCommand
{
    Q_OBJECT
public:
    BulkReceiveCommand(midi::DeviceHandler *handler, int category, int number, QIODevice *device,
                       QObject *parent = nullptr);
    ~BulkReceiveCommand() override;

    const QList<unsigned> &sizes() const { return m_sizes; }

protected:
    void step() override;
    QVariant result() const override;
    bool hasWork(const BulkTransferItem &item) const override;
    void end() override;
    void start() override;
    void beginItem() override;
    void fail() override;
    void finishTransfer() override;
    void restartItem() override;

    virtual void sendHbr();
    virtual void awaitHbs();
    virtual void acceptHbs(const QByteArray &message);
    virtual void endItem();

    // Opens the device for collecting from its start; false (error 7, stopped) when it cannot.
    bool openDevice();
    void closeDevice();
    // Sends the session start for the current item; each item is a session of its own.
    void startItemSession();
    BulkReceiveCommandResult failureResult() const;
    // Whether all the data came in, whether it is kept or the receive was
    // cancelled after it.
    bool dataCameWhole() const { return m_dataCameWhole; }

    QList<unsigned> m_sizes;

private:
    bool cutReceivedData(BulkReceiveCommandResult &result);
    // The data's name on the instrument, read once the data is in; `answered`
    // tells whether the instrument told it.
    QString readReceivedName(bool *answered);

    qint64 m_itemReceived = 0;  // bytes of the current item stored so far
    qint64 m_totalReceived = 0; // bytes stored in the device
    bool m_deviceOpenedHere = false;
    bool m_dataCameWhole = false;
    bool m_silentAfterData = false;
};

} // namespace kez::dman::comm
