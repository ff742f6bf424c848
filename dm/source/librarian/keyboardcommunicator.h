#pragma once

#include "bulksendverifyinfo.h"
#include "commandsignalconnections.h"
#include "genericchecker.h"
#include "keyboardcommunicatorted.h"

#include <QDir>

namespace kez::dman::comm {

class AbstractCommand;
class BulkReceiveCommand;
class BulkSendCommand;
class WaveFileCopyToSdCommand;

// The communicator of the whole program: the tone editor's interface plus the
// registrations of the transfer views, the backup buttons and the main window,
// each at its fixed queue level and with its wiring, and three synchronous reads.
class KeyboardCommunicator : public ted::comm::KeyboardCommunicatorTed
{
    Q_OBJECT
public:
    static constexpr int ModelNameLevel = 1;
    static constexpr int QueryLevel = 3;

    static KeyboardCommunicator *instance();

    static void connectCommandSignals(const CommandSignalConnections &c, QObject *command);

    QSharedPointer<BulkSendCommand> createBulkSendCommand(const QList<BulkDataItem> &items, const QString &name,
                                                          const etc::SharedChecker &checker, const QString &lcdImage,
                                                          const BulkSendVerifyInfo &verify,
                                                          const CommandSignalConnections &c);
    QSharedPointer<BulkReceiveCommand> createBulkReceiveCommand(const QList<BulkDataItem> &items,
                                                                const QString &name,
                                                                const BulkSendVerifyInfo &verify,
                                                                const CommandSignalConnections &c);

    // Heavy work (level 4); each emits newHeavyCommandRegistered(). A send
    // holds its checker until it is over; one given as a plain pointer is
    // kept by its owner for longer.
    void registerBulkSend(const QList<BulkDataItem> &items, const QString &name, const etc::SharedChecker &checker,
                          const BulkSendVerifyInfo &verify, const QString &lcdImage,
                          const CommandSignalConnections &c);
    void registerBulkSend(const QList<BulkDataItem> &items, const QString &name, etc::GenericChecker *checker,
                          const BulkSendVerifyInfo &verify, const QString &lcdImage,
                          const CommandSignalConnections &c);
    void registerBulkSend(const BulkDataItem &item, const QString &name, etc::GenericChecker *checker,
                          const BulkSendVerifyInfo &verify, const QString &lcdImage,
                          const CommandSignalConnections &c);
    void registerBulkReceive(const QList<BulkDataItem> &items, const QString &name,
                             const BulkSendVerifyInfo &verify, const CommandSignalConnections &c);
    void registerBulkReceive(const BulkDataItem &item, const QString &name, const BulkSendVerifyInfo &verify,
                             const CommandSignalConnections &c);
    void registerAllDataBulkSend(const QByteArray &backup, const QString &startText,
                                 const CommandSignalConnections &c);
    void registerAllDataBulkReceive(const CommandSignalConnections &c);

    // SD-card file work (level 4, announced like the transfers): copies at
    // most byteLimit bytes (all for -1) of the source into the folder under a
    // free name made from targetName and targetSuffix (".wav").
    void registerFileCopy(const QString &sourcePath, const QString &targetName, const QString &targetSuffix,
                          const QDir &targetFolder, qint64 byteLimit, const QString &startText,
                          const CommandSignalConnections &c);
    // Imports a WAV file into the card's audio folder and its control file,
    // replacing the audio entry of replaceIndex (-1 appends); progress through
    // progress2(int,int).
    void registerWaveFileCopyToSd(const QString &sourcePath, const QDir &cardAudioFolder, int replaceIndex,
                                  qint64 byteLimit, const QString &startText, const CommandSignalConnections &c);
    // Exports a recording of the card into the folder as a normalised WAV
    // file named after its data name; progress through progress2(int,int).
    void registerRecordedAudioExport(const QString &sourcePath, const QString &dataName, const QDir &exportFolder,
                                     const QString &startText, const CommandSignalConnections &c);

    // Queries: not wired to the batch cancel, no heavy-work announcement.
    // `droppedSlot`, when given, hears that the queue dropped the request
    // unrun (its answer never comes).
    void registerModelNameCommand(QObject *receiver, const char *slot, Qt::ConnectionType type,
                                  const char *droppedSlot = nullptr);
    void registerAreaDataCommand(int category, unsigned number, int memoryType, QObject *receiver,
                                 const char *slot, int level, Qt::ConnectionType type);
    void registerCategoryMemoryCommand(int category, const QVariant &info, QObject *receiver, const char *slot);
    // False (nothing queued) when the number has no data category.
    bool registerDataSizesGetCommand(int categoryNumber, QObject *receiver, const char *slot,
                                     Qt::ConnectionType type);

    // Closes the multiple-send session unless more heavy work is queued or a
    // transfer runs; true when the end was queued.
    bool registerMultipleBulkSendEndIfIdle(int category, int number);

    // Synchronous reads; the calling thread blocks without processing events.
    unsigned readRevision();
    QString readModelNameSync();
    // As readModelNameSync(), but the calling (GUI) thread keeps processing
    // events meanwhile; user input waits until the answer is in.
    QString readModelNameProcessingEvents();
    QList<unsigned> readDataSizesSync(int categoryNumber);
    QString readAreaNameSync(int category, unsigned number, int memoryType);

protected:
    explicit KeyboardCommunicator(QObject *parent = nullptr);

private:
    // Wires an SD-card command (its progress through progressSignal, cancel as
    // a direct connection, so that it reaches a command busy in the
    // communication thread), joins it to the batch cancel, stores the start
    // text and queues it as heavy work.
    void registerCardCommand(const QSharedPointer<AbstractCommand> &command, const char *progressSignal,
                             const QString &startText, const CommandSignalConnections &c);
    // The same for a command that converts: the cancel and suspend senders
    // also reach its converter.
    void registerConvertingCardCommand(const QSharedPointer<WaveFileCopyToSdCommand> &command,
                                       const QString &startText, const CommandSignalConnections &c);

    template<typename Command>
    QSharedPointer<Command> createBackupCommand(QByteArray image, int animation,
                                                const CommandSignalConnections &c);
    QSharedPointer<AbstractCommand> createModelNameCommand(QObject *receiver, const char *slot,
                                                           Qt::ConnectionType type);
    QString readModelName(SyncWait how);
    // Null when the number has no data category.
    QSharedPointer<AbstractCommand> createDataSizesGetCommand(int categoryNumber, QObject *receiver,
                                                              const char *slot, Qt::ConnectionType type);
};

} // namespace kez::dman::comm
