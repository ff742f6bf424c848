/*
 * Gives callers plain functions for talking to the instrument and turns each call into a queued
 * command. Writes are queued and return at once; reads and bulk transfers go through runSync(),
 * which waits for the command's result. While a StopOnSilenceScope is alive, a failed request
 * marks the current connection as silent, and later calls are refused until the outermost scope
 * ends or the ports are reopened. The outcome of each synchronous request that was run passes
 * through noteOutcome(), which keeps the counters and last-request flags.
 */
#include "keyboardcommunicatorted.h"

#include "bulkreceivecommand.h"
#include "bulksendcommand.h"
#include "commlogging.h"
#include "devicehandler.h"
#include "finishwaiter.h"
#include "genericchecker.h"
#include "iprencoder.h"
#include "iprexecutecommand.h"
#include "ipsencoder.h"
#include "ipsexecutecommand.h"
#include "midioutcommand.h"
#include "multiplebulksendendcommand.h"
#include "rejectcommand.h"
#include "waitcommand.h"

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>

namespace kez::ted::comm {

using dman::comm::AbstractCommand;
using dman::comm::BulkDataItem;

namespace {

dman::sysex::IPSEncoder parameterWrite(int category, ushort id, const QVector<int> &values, ushort index, ushort number,
                                       const QVector<ushort> &blockNumbers, int memoryType)
{
    dman::sysex::IPSEncoder ips(category, memoryType);
    ips.setBlockNumbers(blockNumbers);
    ips.setValues(values);
    ips.setIndex(index);
    ips.setId(id);
    ips.setNumber(number);
    return ips;
}

constexpr quint8 ControlChange = 0xB0;
constexpr quint8 AllSoundOff = 120;
constexpr quint8 ResetAllControllers = 121;
const QString ReceivingImage = QStringLiteral(":/lcd/saving.lcd");
const QString SendingImage = QStringLiteral(":/lcd/loading.lcd");

// Channels count from 0 and are clamped: channel 3 with controller 120 gives the bytes B3 78 00,
// and channel 20 is sent as 15.
QByteArray controlChange(int channel, quint8 controller)
{
    const int clamped = std::clamp(channel, 0, 15);
    const char bytes[] = {char(ControlChange + clamped), char(controller), 0};
    // The explicit size keeps the final 0 in the message; without it that byte would be taken as a
    // string terminator.
    return QByteArray(bytes, sizeof bytes);
}

} // namespace

KeyboardCommunicatorTed::KeyboardCommunicatorTed(QObject *parent)
    : BaseKeyboardCommunicator(parent)
{
}

KeyboardCommunicatorTed *KeyboardCommunicatorTed::instance()
{
    QMutexLocker locker(&s_instanceMutex);
    if (!s_instance)
        s_instance = new KeyboardCommunicatorTed(QCoreApplication::instance());
    // Null when the shared instance is a communicator of another type.
    return qobject_cast<KeyboardCommunicatorTed *>(s_instance.data());
}

void KeyboardCommunicatorTed::incrementBusy()
{
    ++m_busyCount;
}

void KeyboardCommunicatorTed::decrementBusy()
{
    // Stops at 0, so a surplus decrement cannot cancel out a later increment.
    m_busyCount = std::max(m_busyCount - 1, 0);
}

KeyboardCommunicatorTed::StopOnSilenceScope::StopOnSilenceScope(KeyboardCommunicatorTed *communicator)
    : m_communicator(communicator)
{
    // Scopes nest, and only the outermost (depth 0 to 1) records the connection. A null
    // communicator makes a scope without effect.
    if (m_communicator && m_communicator->m_stopOnSilenceDepth++ == 0)
        m_communicator->m_scopeConnection = m_communicator->openConnection();
}

KeyboardCommunicatorTed::StopOnSilenceScope::~StopOnSilenceScope()
{
    // An inner scope leaves the silence in place for the scopes around it.
    if (!m_communicator || --m_communicator->m_stopOnSilenceDepth > 0)
        return;
    // The instrument may answer again (a slow moment, not a gone one): the
    // next piece of work asks it anew.
    m_communicator->m_silentConnection = 0;
    m_communicator->m_scopeConnection = 0;
}

quint64 KeyboardCommunicatorTed::openConnection() const
{
    return deviceHandler() ? deviceHandler()->connection() : 0;
}

// Example: with 7 marked silent, the answer is true while 7 is current and false once the ports
// are reopened as 8. A scope begun on 7 also reports true when the current connection is 0; one
// begun without ports does not.
bool KeyboardCommunicatorTed::stoppedAnswering() const
{
    if (m_stopOnSilenceDepth == 0 || !deviceHandler())
        return false;
    const quint64 current = deviceHandler()->connection();
    const quint64 silent = m_silentConnection;
    const bool portsGone = m_scopeConnection != 0 && current == 0;
    return portsGone || (silent != 0 && current == silent);
}

// Takes the connection that was current when the request was made, not the present one, so ports
// reopened meanwhile are not blamed. The counter moves outside a scope as well; only the silent
// mark needs one.
void KeyboardCommunicatorTed::noteUnanswered(quint64 connection,
                                             const std::optional<dman::comm::IndividualParameterCommand::Silence> &silence,
                                             bool read)
{
    m_lastSilence = silence;
    // A connection of 0 means that no ports were open, so nothing counts as unanswered.
    if (connection != 0) {
        ++m_unansweredCount;
        m_lastRequestUnanswered = true;
    }
    if (m_stopOnSilenceDepth == 0 || connection == 0)
        return;
    qCDebug(dman::comm::lcComm) << (read ? "a read went unanswered" : "a transfer failed")
                                << ": nothing more goes to these ports in this work";
    m_silentConnection = connection;
}

void KeyboardCommunicatorTed::noteAnswered()
{
    m_lastRequestUnanswered = false;
    m_lastSilence.reset();
}

bool KeyboardCommunicatorTed::refusesSending(const char *what) const
{
    if (!stoppedAnswering())
        return false;
    qCDebug(dman::comm::lcComm) << "not sent to ports that stopped answering:" << what;
    return true;
}

// Beyond the check, this records that the request never left, which tells a refusal from a request
// that got no answer.
bool KeyboardCommunicatorTed::refusesRequest(const char *what)
{
    const bool refused = refusesSending(what);
    if (refused)
        m_lastRequestLeft = false;
    return refused;
}

void KeyboardCommunicatorTed::noteOutcome(quint64 asked, const dman::comm::IndividualParameterCommand &command,
                                          bool succeeded, bool read)
{
    const std::optional<dman::comm::IndividualParameterCommand::Silence> silence = command.silence();
    // Without a silence the request is taken to have left; with one, the command knows whether
    // only its status read did.
    m_lastRequestLeft = !silence || silence->requestLeft;
    m_lastRequestWasRead = read;
    if (succeeded)
        noteAnswered();
    else
        noteUnanswered(asked, silence, read);
}

// A refused write is dropped, leaving just a debug message: the caller gets no sign of it.
void KeyboardCommunicatorTed::registerIpsCommand(const dman::sysex::IPSEncoder &ips)
{
    if (refusesSending("parameter write"))
        return;
    enqueueWrite(ips);
}

// Queues without the silence check, which callers make themselves where they want it. The count
// rises on queueing, not on delivery.
void KeyboardCommunicatorTed::enqueueWrite(const dman::sysex::IPSEncoder &ips)
{
    ++m_writeCount;
    enqueue(ParameterLevel, QSharedPointer<IpsExecuteCommand>::create(deviceHandler(), ips));
}

void KeyboardCommunicatorTed::sendParameterValue(int category, ushort id, int value, ushort index,
                                                 ushort number, const QVector<ushort> &blockNumbers,
                                                 int memoryType)
{
    sendParameterValues(category, id, {value}, index, number, blockNumbers, memoryType);
}

void KeyboardCommunicatorTed::sendParameterValues(int category, ushort id, const QVector<int> &values,
                                                  ushort index, ushort number,
                                                  const QVector<ushort> &blockNumbers, int memoryType)
{
    registerIpsCommand(parameterWrite(category, id, values, index, number, blockNumbers, memoryType));
}

// Goes out even to a connection marked silent, so that a changed setting can still be put back
// within a scope. It must be the connection the change was made on: changed on 7 and now on 8
// gives false. True means queued, not delivered.
bool KeyboardCommunicatorTed::sendRestoringParameterValue(int category, ushort id, int value, int memoryType,
                                                          quint64 changedOn)
{
    const quint64 current = openConnection();
    if (current == 0 || current != changedOn) {
        qCDebug(dman::comm::lcComm) << "not put back on ports that are gone: parameter" << category << id;
        return false;
    }
    enqueueWrite(parameterWrite(category, id, {value}, 0, 0, {}, memoryType));
    return true;
}

void KeyboardCommunicatorTed::sendMidiMessage(const QByteArray &bytes)
{
    if (refusesSending("MIDI message"))
        return;
    ++m_writeCount;
    enqueue(ParameterLevel, QSharedPointer<MidiOutCommand>::create(deviceHandler(), bytes));
}

void KeyboardCommunicatorTed::sendResetAllControllers(int channel)
{
    sendMidiMessage(controlChange(channel, ResetAllControllers));
}

void KeyboardCommunicatorTed::sendAllSoundOff(int channel)
{
    sendMidiMessage(controlChange(channel, AllSoundOff));
}

void KeyboardCommunicatorTed::registerWait(int milliseconds, int level)
{
    // Needs no silence check, as the command is given no device handler to send through.
    enqueue(level, QSharedPointer<WaitCommand>::create(milliseconds));
}

// False means that nothing was queued.
bool KeyboardCommunicatorTed::registerReject(int category, int number)
{
    if (refusesSending("reject"))
        return false;
    enqueue(SessionEndLevel, QSharedPointer<dman::comm::RejectCommand>::create(deviceHandler(), category, number));
    return true;
}

void KeyboardCommunicatorTed::registerMultipleBulkSendEnd(int category, int number, int memoryType)
{
    if (refusesSending("session end"))
        return;
    auto command = QSharedPointer<dman::comm::MultipleBulkSendEndCommand>::create(deviceHandler(), category, number);
    command->setMemoryType(memoryType);
    enqueue(SessionEndLevel, command);
}

// The last item becomes the command's main one and the earlier ones its follow-ups. For A, B, C
// the command is made for C with A and B as follow-ups, and C is appended to the result, giving A,
// B, C again. Any failure returns an empty list, even if some items had arrived.
QList<BulkDataItem> KeyboardCommunicatorTed::receiveBulkDataListSync(const QList<BulkDataItem> &items)
{
    if (items.isEmpty() || refusesRequest("bulk receive"))
        return {};
    const BulkDataItem own = items.last();
    auto *buffer = new QBuffer;
    auto command = QSharedPointer<dman::comm::BulkReceiveCommand>::create(
        deviceHandler(), own.category, own.number, buffer);
    // The buffer is needed to construct the command, so it can only be given its parent
    // afterwards; from then on it is deleted with the command.
    buffer->setParent(command.data());
    command->setMemoryType(own.memType);
    command->setFollowUps(items.mid(0, items.size() - 1));
    command->setMainFirst(false); // the own item last: the items arrive in list order
    command->setLcdImagePath(ReceivingImage);
    // Read before the run, since the ports may close or be reopened during it.
    const quint64 asked = deviceHandler()->connection();
    const QVariant outcome = runSync(ParameterLevel, command);
    // A command dropped from the queue yields an invalid QVariant, which becomes a
    // default-constructed result here.
    const auto result = outcome.canConvert<dman::comm::BulkReceiveCommandResult>()
        ? outcome.value<dman::comm::BulkReceiveCommandResult>()
        : dman::comm::BulkReceiveCommandResult();
    // The session ends whatever the outcome; only then does a failure stop the talk.
    registerMultipleBulkSendEnd(own.category, own.number, DerivedMemoryType);
    if (!result.success) {
        noteOutcome(asked, *command, false);
        return {};
    }
    // Received whole; an instrument that stopped answering after the data
    // left a read unanswered, which stops a scope's talk as any such read does.
    noteOutcome(asked, *command, !result.silentAfterData, result.silentAfterData);
    QList<BulkDataItem> received = result.items;
    received.append({own.category, own.memType, own.number, result.data});
    return received;
}

QByteArray KeyboardCommunicatorTed::receiveBulkDataSync(int category, int number, int memoryType)
{
    const QList<BulkDataItem> received = receiveBulkDataListSync({{category, memoryType, number, {}}});
    // Empty on failure, and equally when the area's data is itself empty.
    return received.isEmpty() ? QByteArray() : received.first().data;
}

// Here the first item is the main one, unlike in the receive: for A, B, C the command is made for
// A, with B and C as follow-ups.
bool KeyboardCommunicatorTed::sendBulkDataListSync(const QList<BulkDataItem> &items, bool storeToneSelectedFirst,
                                                   bool *dataSent)
{
    // Set before the early returns, so the caller's flag is defined on every path.
    if (dataSent)
        *dataSent = false;
    if (items.isEmpty() || refusesRequest("bulk send"))
        return false;
    const BulkDataItem &own = items.first();
    auto *buffer = new QBuffer;
    buffer->setData(own.data);
    auto command = QSharedPointer<dman::comm::BulkSendCommand>::create(
        deviceHandler(), own.category, own.number, buffer);
    buffer->setParent(command.data());
    command->setMemoryType(own.memType);
    command->setFollowUps(items.mid(1));
    command->setStoreToneSelectedFirst(storeToneSelectedFirst);
    // Any question the command asks is answered yes at once, so the blocked caller is not left
    // waiting for a user.
    command->setChecker(new dman::etc::AlwaysYesChecker(command.data()));
    command->setLcdImagePath(SendingImage);
    const quint64 asked = deviceHandler()->connection();
    const QVariant outcome = runSync(ParameterLevel, command);
    const auto result = outcome.canConvert<dman::comm::BulkSendCommandResult>()
        ? outcome.value<dman::comm::BulkSendCommandResult>()
        : dman::comm::BulkSendCommandResult();
    if (dataSent)
        *dataSent = result.dataSent;
    // Counts as a write even when the transfer failed later on, because data did go out.
    if (result.dataSent)
        ++m_writeCount;
    // The session ends whatever the outcome; only then does a failure stop the talk.
    registerMultipleBulkSendEnd(own.category, own.number, own.memType);
    const bool sent = result.error == dman::comm::CommandErrorCode::NoError;
    noteOutcome(asked, *command, sent);
    return sent;
}

bool KeyboardCommunicatorTed::sendBulkDataSync(int category, const QByteArray &data, int number, int memoryType)
{
    return sendBulkDataListSync({{category, memoryType, number, data}});
}

QVariant KeyboardCommunicatorTed::runSync(int level, const QSharedPointer<AbstractCommand> &command)
{
    FinishWaiter waiter;
    // Direct, so the result is stored by the thread that runs the command. The waiter may live on
    // the stack because this function stays until the wait has ended.
    connect(command.data(), qOverload<const QVariant &>(&AbstractCommand::finished), &waiter,
            &FinishWaiter::finishSlot, Qt::DirectConnection);
    waitFor(waiter, level, command);
    return waiter.value();
}

bool KeyboardCommunicatorTed::waitFor(dman::comm::CommandWaiter &waiter, int level,
                                      const QSharedPointer<AbstractCommand> &command, SyncWait how)
{
    // Must come before enqueue(): once queued, the command may be dropped or run at any moment,
    // and a missed drop would leave the wait without an end.
    waiter.watch(command.data());
    enqueue(level, command);
    // A blocking wait must not be made on the thread that runs the commands, which would then wait
    // for itself.
    return how == SyncWait::Blocking ? waiter.wait() : waiter.waitProcessingEvents();
}

QVector<int> KeyboardCommunicatorTed::requestParameterValues(dman::sysex::IPREncoder &ipr,
                                                             const QVector<ushort> &blockNumbers)
{
    // While busy, a read returns empty at once unless m_forceSync is set. It is not noted as
    // unanswered, since nothing was asked.
    if (isBusy() && !m_forceSync) {
        m_lastRequestLeft = false;
        return {};
    }
    if (refusesRequest("parameter read"))
        return {};
    // Missing levels count as 0 and those past the fourth are ignored: {5, 2} is sent as 5, 2, 0,
    // 0.
    const auto block = [&blockNumbers](int level) {
        return level < blockNumbers.size() ? blockNumbers.at(level) : ushort(0);
    };
    ipr.setBlockNumbers(block(0), block(1), block(2), block(3));
    const quint64 asked = openConnection();
    const auto command = QSharedPointer<IprExecuteCommand>::create(deviceHandler(), ipr);
    const QVariant outcome = runSync(ParameterLevel, command);
    const QVector<int> values =
        outcome.canConvert<IprExecuteCommandResult>() ? outcome.value<IprExecuteCommandResult>() : QVector<int>();
    // An empty vector is the only sign of a failed read, so it decides the outcome.
    noteOutcome(asked, *command, !values.isEmpty(), true);
    return values;
}

// `last` goes to setLength() unchanged; a read of a single value passes 0.
QVector<int> KeyboardCommunicatorTed::getParameterValues(int category, ushort id, ushort index,
                                                         ushort last, ushort number,
                                                         const QVector<ushort> &blockNumbers,
                                                         int memoryType)
{
    dman::sysex::IPREncoder ipr(category, memoryType);
    ipr.setIndex(index);
    ipr.setLength(last);
    ipr.setId(id);
    ipr.setNumber(number);
    return requestParameterValues(ipr, blockNumbers);
}

int KeyboardCommunicatorTed::getParameterValue(int category, ushort id, ushort index, ushort number,
                                               const QVector<ushort> &blockNumbers, int memoryType,
                                               bool *ok)
{
    const QVector<int> values = getParameterValues(category, id, index, 0, number, blockNumbers, memoryType);
    if (ok)
        *ok = !values.isEmpty();
    // A failed read returns 0, which may also be a real value; only `ok` tells them apart.
    return values.isEmpty() ? 0 : values.first();
}

int KeyboardCommunicatorTed::getParameterValue(bool *ok, int category, ushort id)
{
    return getParameterValue(category, id, 0, 0, {}, 0, ok);
}

} // namespace kez::ted::comm
