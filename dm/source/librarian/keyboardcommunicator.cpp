/*
 * Builds the commands that exchange data with the keyboard or work on card files, connects them to
 * the senders and receivers the caller names, and queues them by level. Transfers, backups and
 * card work are wired, joined to the batch cancel and given their start info before they enter the
 * queue at HeavyLevel. Queries only get their answer slot connected. The synchronous reads either
 * let a local supporter object collect the answer while they wait, or take the value from a
 * blocking call of the base class. Wiring comes before queueing throughout, so that a command that
 * starts at once finds its receivers connected.
 */
#include "keyboardcommunicator.h"

#include "alldatabulkreceivecommand.h"
#include "alldatabulksendcommand.h"
#include "areadatacommand.h"
#include "bulkreceivecommand.h"
#include "bulksendcommand.h"
#include "categorymemorycommand.h"
#include "datacategory.h"
#include "datasizesgetcommand.h"
#include "filecopycommand.h"
#include "keyboardcommunicatorsupporter.h"
#include "keyboardinfo.h"
#include "modelnamecommand.h"
#include "recordedaudioexportcommand.h"
#include "wavefilecopytosdcommand.h"

#include <QBuffer>
#include <QCoreApplication>

namespace kez::dman::comm {

namespace {

constexpr quint16 FlashCurrentRevision = 3;
constexpr ushort RevisionDigits = 5;
const QString ReceivingImage = QStringLiteral(":/lcd/saving.lcd");
const QString BackupReceiveText = QStringLiteral("Receiving Backup Data");
// Indexes for the keyboard info's lcdAnimation(): sending a backup to the keyboard uses 0,
// receiving one uses 1.
constexpr int RestoreAnimation = 0;
constexpr int BackupAnimation = 1;

// Makes a connection only when all four parts are given, so callers can leave optional signals and
// slots null. The names arrive as SIGNAL() and SLOT() text, so a wrong signature is not caught by
// the compiler; it shows up as a Qt warning at run time.
void connectIf(QObject *sender, const char *signal, QObject *receiver, const char *method,
               Qt::ConnectionType type = Qt::AutoConnection)
{
    if (sender && signal && receiver && method)
        QObject::connect(sender, signal, receiver, method, type);
}

// Started, finished and progress to the receiver, cancel and suspend from
// their senders, and the command's request to disable cancelling back to the
// cancel sender when that sender can take it (a plain button cannot).
void connectWiring(const CommandSignalConnections &c, QObject *command, const char *progressSignal,
                   Qt::ConnectionType cancelType)
{
    connectIf(command, SIGNAL(started(QVariant)), c.receiver, c.startedSlot);
    connectIf(command, SIGNAL(finished(QVariant)), c.receiver, c.finishedSlot);
    connectIf(command, progressSignal, c.receiver, c.progressSlot);
    // With Qt::DirectConnection, cancel() runs at once in the emitting thread. With
    // Qt::AutoConnection, it waits for the event loop of the command's thread if that is a
    // different one.
    connectIf(c.cancelSender, c.cancelSignal, command, SLOT(cancel()), cancelType);
    connectIf(c.suspendSender, c.suspendSignal, command, SLOT(setSuspended(bool)));
    // indexOfSlot() takes the bare normalised signature, without the SLOT() macro, and gives -1
    // when the slot is absent. Asking first avoids a connection warning for senders that lack it.
    if (c.cancelSender && c.cancelSender->metaObject()->indexOfSlot("disableCancel()") >= 0)
        connectIf(command, SIGNAL(disableCancelRequested()), c.cancelSender, SLOT(disableCancel()));
}

// The item that a transfer command carries as its own (the last of the list);
// the others go before it, in list order.
template<typename Command>
void takeItems(Command &command, const QList<BulkDataItem> &items)
{
    // The list must not be empty, because last() needs an element; both callers return before this
    // point if it is. With items A, B and C, the command carries C and the follow-ups are A and B;
    // a single item leaves the follow-ups empty.
    command.setMemoryType(items.last().memType);
    command.setFollowUps(items.mid(0, items.size() - 1));
    command.setMainFirst(false);
}

} // namespace

KeyboardCommunicator::KeyboardCommunicator(QObject *parent)
    : KeyboardCommunicatorTed(parent)
{
}

// The mutex makes the test and the creation one step, so two threads calling together still get
// the same object. The application object becomes the parent and deletes it, so it must exist
// before the first call, which belongs in its thread because Qt wants parent and child in one
// thread. The cast gives null if s_instance holds an object of another class.
KeyboardCommunicator *KeyboardCommunicator::instance()
{
    QMutexLocker locker(&s_instanceMutex);
    if (!s_instance)
        s_instance = new KeyboardCommunicator(QCoreApplication::instance());
    return qobject_cast<KeyboardCommunicator *>(s_instance.data());
}

// For commands that report through progress(int,int). Being static, it can also wire a command
// that is not queued through this class.
void KeyboardCommunicator::connectCommandSignals(const CommandSignalConnections &c, QObject *command)
{
    connectWiring(c, command, SIGNAL(progress(int,int)), Qt::AutoConnection);
}

// Builds and wires a send but does not queue it; registerBulkSend() does that. An empty list gives
// a null pointer, which callers must test. Category, number and data of the command come from the
// last item.
QSharedPointer<BulkSendCommand> KeyboardCommunicator::createBulkSendCommand(
    const QList<BulkDataItem> &items, const QString &name, const etc::SharedChecker &checker,
    const QString &lcdImage, const BulkSendVerifyInfo &verify, const CommandSignalConnections &c)
{
    if (items.isEmpty())
        return {};
    const BulkDataItem &own = items.last();
    // The command's constructor needs the buffer, so it is created without a parent and handed to
    // the command right afterwards; from then on it is deleted together with the command.
    auto *buffer = new QBuffer;
    buffer->setData(own.data);
    auto command = QSharedPointer<BulkSendCommand>::create(deviceHandler(), own.category, own.number, buffer);
    buffer->setParent(command.data());
    takeItems(*command, items);
    command->setVerifyInfo(verify);
    command->setChecker(checker);
    command->setLcdImagePath(lcdImage);
    connectCommandSignals(c, command.data());
    // Joins the batch cancel, in addition to the caller's own cancel sender connected just before.
    connectCancel(command.data());
    // A send stores a BulkSendCommandInfo here, whereas a receive stores the plain name; code that
    // reads the start info has to expect the matching type.
    command->setStartInfo(QVariant::fromValue(BulkSendCommandInfo{name, own.category, own.number}));
    return command;
}

// Counterpart of createBulkSendCommand() with the same null result for an empty list. The buffer
// starts empty, no checker is involved, and the LCD image is fixed instead of passed in.
QSharedPointer<BulkReceiveCommand> KeyboardCommunicator::createBulkReceiveCommand(
    const QList<BulkDataItem> &items, const QString &name, const BulkSendVerifyInfo &verify,
    const CommandSignalConnections &c)
{
    if (items.isEmpty())
        return {};
    const BulkDataItem &own = items.last();
    auto *buffer = new QBuffer;
    auto command = QSharedPointer<BulkReceiveCommand>::create(deviceHandler(), own.category, own.number, buffer);
    buffer->setParent(command.data());
    takeItems(*command, items);
    command->setVerifyInfo(verify);
    command->setLcdImagePath(ReceivingImage);
    connectCommandSignals(c, command.data());
    connectCancel(command.data());
    command->setStartInfo(name);
    return command;
}

// The other two overloads end here: a single item becomes a one-element list, then a plain checker
// pointer is wrapped as a shared one. With an empty list nothing is queued, and no signal tells
// the caller so.
void KeyboardCommunicator::registerBulkSend(const QList<BulkDataItem> &items, const QString &name,
                                            const etc::SharedChecker &checker, const BulkSendVerifyInfo &verify,
                                            const QString &lcdImage, const CommandSignalConnections &c)
{
    if (auto command = createBulkSendCommand(items, name, checker, lcdImage, verify, c))
        enqueue(HeavyLevel, command);
}

void KeyboardCommunicator::registerBulkSend(const QList<BulkDataItem> &items, const QString &name,
                                            etc::GenericChecker *checker, const BulkSendVerifyInfo &verify,
                                            const QString &lcdImage, const CommandSignalConnections &c)
{
    registerBulkSend(items, name, etc::borrowedChecker(checker), verify, lcdImage, c);
}

void KeyboardCommunicator::registerBulkSend(const BulkDataItem &item, const QString &name,
                                            etc::GenericChecker *checker, const BulkSendVerifyInfo &verify,
                                            const QString &lcdImage, const CommandSignalConnections &c)
{
    // Naming the list type picks the list overload; the plain checker pointer then picks the one
    // that wraps it.
    registerBulkSend(QList<BulkDataItem>{item}, name, checker, verify, lcdImage, c);
}

void KeyboardCommunicator::registerBulkReceive(const QList<BulkDataItem> &items, const QString &name,
                                               const BulkSendVerifyInfo &verify, const CommandSignalConnections &c)
{
    if (auto command = createBulkReceiveCommand(items, name, verify, c))
        enqueue(HeavyLevel, command);
}

void KeyboardCommunicator::registerBulkReceive(const BulkDataItem &item, const QString &name,
                                               const BulkSendVerifyInfo &verify, const CommandSignalConnections &c)
{
    registerBulkReceive(QList<BulkDataItem>{item}, name, verify, c);
}

// Shared by both backup directions, which differ in command type, image and animation; a receive
// passes an empty image. Block sizes and frames are taken from the keyboard info in use at this
// moment, so a later change of keyboard does not reach a command already built. The start info is
// left to the caller and must be set before queueing.
template<typename Command>
QSharedPointer<Command> KeyboardCommunicator::createBackupCommand(QByteArray image, int animation,
                                                                  const CommandSignalConnections &c)
{
    auto *buffer = new QBuffer;
    buffer->setData(image);
    auto command = QSharedPointer<Command>::create(deviceHandler(), buffer);
    buffer->setParent(command.data());
    QList<unsigned> sizes;
    // The command takes unsigned sizes, so each is converted singly. The values must not be
    // negative, as a negative one would wrap to a huge size.
    for (int size : data::keyboardInfoInUse()->allDataBlockSizes())
        sizes.append(unsigned(size));
    command->setExpectedSizes(sizes);
    command->setLcdFrames(data::keyboardInfoInUse()->lcdAnimation(animation));
    connectCommandSignals(c, command.data());
    connectCancel(command.data());
    return command;
}

// The buffer keeps its own implicitly shared copy of the backup, so the caller may change or drop
// its array as soon as this returns.
void KeyboardCommunicator::registerAllDataBulkSend(const QByteArray &backup, const QString &startText,
                                                   const CommandSignalConnections &c)
{
    auto command = createBackupCommand<AllDataBulkSendCommand>(backup, RestoreAnimation, c);
    command->setStartInfo(startText);
    enqueue(HeavyLevel, command);
}

void KeyboardCommunicator::registerAllDataBulkReceive(const CommandSignalConnections &c)
{
    auto command = createBackupCommand<AllDataBulkReceiveCommand>({}, BackupAnimation, c);
    command->setStartInfo(BackupReceiveText);
    enqueue(HeavyLevel, command);
}

void KeyboardCommunicator::registerCardCommand(const QSharedPointer<AbstractCommand> &command,
                                               const char *progressSignal, const QString &startText,
                                               const CommandSignalConnections &c)
{
    // Because cancel is connected directly, a command passed here needs a cancel() that can be
    // called from the sender's thread while the command is working in another.
    connectWiring(c, command.data(), progressSignal, Qt::DirectConnection);
    connectCancel(command.data());
    command->setStartInfo(startText);
    enqueue(HeavyLevel, command);
}

// The command gets no device handler, unlike the transfers, yet it waits in the same HeavyLevel
// queue as they do.
void KeyboardCommunicator::registerFileCopy(const QString &sourcePath, const QString &targetName,
                                            const QString &targetSuffix, const QDir &targetFolder,
                                            qint64 byteLimit, const QString &startText,
                                            const CommandSignalConnections &c)
{
    registerCardCommand(QSharedPointer<FileCopyCommand>::create(sourcePath, targetName, targetSuffix,
                                                                targetFolder, byteLimit),
                        SIGNAL(progress(int,int)), startText, c);
}

void KeyboardCommunicator::registerWaveFileCopyToSd(const QString &sourcePath, const QDir &cardAudioFolder,
                                                    int replaceIndex, qint64 byteLimit, const QString &startText,
                                                    const CommandSignalConnections &c)
{
    registerConvertingCardCommand(
        QSharedPointer<WaveFileCopyToSdCommand>::create(sourcePath, cardAudioFolder, replaceIndex, byteLimit),
        startText, c);
}

void KeyboardCommunicator::registerRecordedAudioExport(const QString &sourcePath, const QString &dataName,
                                                       const QDir &exportFolder, const QString &startText,
                                                       const CommandSignalConnections &c)
{
    registerConvertingCardCommand(QSharedPointer<RecordedAudioExportCommand>::create(sourcePath, dataName, exportFolder),
                                  startText, c);
}

// Takes the import command's type as the common base: the recording export is passed here too, so
// RecordedAudioExportCommand has to stay derived from WaveFileCopyToSdCommand.
void KeyboardCommunicator::registerConvertingCardCommand(const QSharedPointer<WaveFileCopyToSdCommand> &command,
                                                         const QString &startText,
                                                         const CommandSignalConnections &c)
{
    // Must come before queueing, so that the command knows these sources when it runs. The same
    // cancel signal is also connected to the command's own cancel() by connectWiring(), so one
    // click reaches both.
    command->setConverterSignalSources(c.cancelSender, c.cancelSignal, c.suspendSender, c.suspendSignal);
    registerCardCommand(command, SIGNAL(progress2(int,int)), startText, c);
}

// The answer is a QString here, not the QVariant of the other queries, so the slot's signature
// must fit that. The connection type decides in which thread the slot runs, which matters to
// readModelName().
QSharedPointer<AbstractCommand> KeyboardCommunicator::createModelNameCommand(QObject *receiver, const char *slot,
                                                                             Qt::ConnectionType type)
{
    auto command = QSharedPointer<ModelNameCommand>::create(deviceHandler());
    connectIf(command.data(), SIGNAL(finished(QString)), receiver, slot, type);
    return command;
}

void KeyboardCommunicator::registerModelNameCommand(QObject *receiver, const char *slot, Qt::ConnectionType type,
                                                    const char *droppedSlot)
{
    const QSharedPointer<AbstractCommand> command = createModelNameCommand(receiver, slot, type);
    // Uses the same connection type as the answer, so both slots run in the same kind of context.
    // A null droppedSlot makes connectIf() skip this.
    connectIf(command.data(), SIGNAL(dropped()), receiver, droppedSlot, type);
    enqueue(ModelNameLevel, command);
}

// The caller chooses the queue level, while the other registrations of this class fix it
// themselves.
void KeyboardCommunicator::registerAreaDataCommand(int category, unsigned number, int memoryType,
                                                   QObject *receiver, const char *slot, int level,
                                                   Qt::ConnectionType type)
{
    auto command = QSharedPointer<AreaDataCommand>::create(deviceHandler(), category, number, memoryType);
    connectIf(command.data(), SIGNAL(finished(QVariant)), receiver, slot, type);
    enqueue(level, command);
}

// The info is stored as the command's start info. The answer uses the default connection type, so
// the slot runs in the receiver's thread, which needs a running event loop if it is not the
// emitting one.
void KeyboardCommunicator::registerCategoryMemoryCommand(int category, const QVariant &info, QObject *receiver,
                                                         const char *slot)
{
    auto command = QSharedPointer<CategoryMemoryCommand>::create(deviceHandler(), category);
    command->setStartInfo(info);
    connectIf(command.data(), SIGNAL(finished(QVariant)), receiver, slot);
    enqueue(QueryLevel, command);
}

QSharedPointer<AbstractCommand> KeyboardCommunicator::createDataSizesGetCommand(int categoryNumber,
                                                                                QObject *receiver,
                                                                                const char *slot,
                                                                                Qt::ConnectionType type)
{
    // Negative numbers are sorted out before the cast, since -1 would become 4294967295 as an
    // unsigned value and be looked up as a category.
    const data::DataCategory *category =
        categoryNumber < 0 ? nullptr : data::DataCategory::fromCategoryNumber(uint(categoryNumber), 0);
    if (!category)
        return {};
    const int first = data::keyboardInfoInUse()->firstArea(category);
    const int last = data::keyboardInfoInUse()->lastArea(category);
    const bool noAreas = first < 0 || last < first; // an empty run: nothing is read
    // First 5 and last 8 are passed on as they are. First -1, or first 5 with last 4, becomes the
    // pair 1 and 0. The pair 0 and 0 would not do for "nothing", as it names one area, and an
    // unsigned last cannot go below 0.
    auto command = QSharedPointer<DataSizesGetCommand>::create(
        deviceHandler(), categoryNumber, noAreas ? 1u : unsigned(first), noAreas ? 0u : unsigned(last));
    connectIf(command.data(), SIGNAL(finished(QVariant)), receiver, slot, type);
    return command;
}

// Returns as soon as the command is queued; the sizes arrive later through the slot. After false
// the slot is not called for this request, so a caller must not wait for it.
bool KeyboardCommunicator::registerDataSizesGetCommand(int categoryNumber, QObject *receiver, const char *slot,
                                                       Qt::ConnectionType type)
{
    const QSharedPointer<AbstractCommand> command = createDataSizesGetCommand(categoryNumber, receiver, slot, type);
    if (!command)
        return false;
    enqueue(QueryLevel, command);
    return true;
}

bool KeyboardCommunicator::registerMultipleBulkSendEndIfIdle(int category, int number)
{
    // The two tests cover different things: the first sees any waiting work at HeavyLevel,
    // including backups and card copies, while the second asks about running bulk dumps.
    if (!isQueueEmpty(HeavyLevel) || BulkDumpCommand::isAnyRunning())
        return false;
    registerMultipleBulkSendEnd(category, number, DerivedMemoryType);
    return true;
}

// Reads digits 0 to 4 and converts the joined text as a decimal number, so "00102" gives 102. Text
// that is not a number, empty text included, gives 0, so callers cannot tell a failed read from a
// revision of 0.
unsigned KeyboardCommunicator::readRevision()
{
    // The setting stays on until it is cleared, and this object is shared by the whole program, so
    // no return may be added between the two calls.
    setForceSync(true);
    const QVector<int> digits = getParameterValues(0, FlashCurrentRevision, 0, RevisionDigits - 1, 0, {}, 0);
    setForceSync(false);
    bool ok = false;
    const unsigned revision = IndividualParameterCommand::valuesToString(digits).toUInt(&ok);
    return ok ? revision : 0;
}

QString KeyboardCommunicator::readModelNameSync()
{
    return readModelName(SyncWait::Blocking);
}

QString KeyboardCommunicator::readModelNameProcessingEvents()
{
    return readModelName(SyncWait::ProcessingEvents);
}

// The direct connection lets the supporter store the text in whichever thread emits finished(). A
// queued one would need this thread's event loop, which does not run while the wait is blocking,
// so the text would still be missing on return.
QString KeyboardCommunicator::readModelName(SyncWait how)
{
    KeyboardCommunicatorSupporter supporter;
    waitFor(supporter, ModelNameLevel,
            createModelNameCommand(&supporter, SLOT(stringSlot(QString)), Qt::DirectConnection), how);
    return supporter.text();
}

QList<unsigned> KeyboardCommunicator::readDataSizesSync(int categoryNumber)
{
    KeyboardCommunicatorSupporter supporter;
    const QSharedPointer<AbstractCommand> command =
        createDataSizesGetCommand(categoryNumber, &supporter, SLOT(IntListSlot(QVariant)), Qt::DirectConnection);
    // Without a command there is nothing that could end the wait, so an unknown category returns
    // an empty list before waitFor().
    if (!command)
        return {};
    waitFor(supporter, QueryLevel, command);
    return supporter.list();
}

// Needs no supporter, because runSync() returns the outcome itself. If that does not hold an
// AreaData, as with an invalid QVariant, the result is a null string, so a failed read and an area
// without a name can look alike to callers testing isEmpty().
QString KeyboardCommunicator::readAreaNameSync(int category, unsigned number, int memoryType)
{
    const QVariant outcome = runSync(
        QueryLevel, QSharedPointer<AreaDataCommand>::create(deviceHandler(), category, number, memoryType));
    return outcome.canConvert<AreaData>() ? outcome.value<AreaData>().name : QString();
}

} // namespace kez::dman::comm
