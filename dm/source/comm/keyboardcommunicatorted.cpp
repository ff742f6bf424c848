#include "keyboardcommunicatorted.h"

#include "finishwaiter.h"
#include "iprencoder.h"
#include "iprexecutecommand.h"
#include "ipsencoder.h"
#include "ipsexecutecommand.h"
#include "midioutcommand.h"
#include "waitcommand.h"

#include <QCoreApplication>

#include <algorithm>

namespace kez::ted::comm {

using dman::comm::AbstractCommand;

namespace {

constexpr quint8 ControlChange = 0xB0;
constexpr quint8 AllSoundOff = 120;
constexpr quint8 ResetAllControllers = 121;

QByteArray controlChange(int channel, quint8 controller)
{
    const int clamped = std::clamp(channel, 0, 15);
    const char bytes[] = {char(ControlChange + clamped), char(controller), 0};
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
    return qobject_cast<KeyboardCommunicatorTed *>(s_instance.data());
}

void KeyboardCommunicatorTed::incrementBusy()
{
    ++m_busyCount;
}

void KeyboardCommunicatorTed::decrementBusy()
{
    m_busyCount = std::max(m_busyCount - 1, 0);
}

void KeyboardCommunicatorTed::registerIpsCommand(const dman::sysex::IPSEncoder &ips)
{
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
    dman::sysex::IPSEncoder ips(category, memoryType);
    ips.setBlockNumbers(blockNumbers);
    ips.setValues(values);
    ips.setIndex(index);
    ips.setId(id);
    ips.setNumber(number);
    registerIpsCommand(ips);
}

void KeyboardCommunicatorTed::sendMidiMessage(const QByteArray &bytes)
{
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
    enqueue(level, QSharedPointer<WaitCommand>::create(milliseconds));
}

QVariant KeyboardCommunicatorTed::runSync(int level, const QSharedPointer<AbstractCommand> &command)
{
    FinishWaiter waiter;
    connect(command.data(), qOverload<const QVariant &>(&AbstractCommand::finished), &waiter,
            &FinishWaiter::finishSlot, Qt::DirectConnection);
    enqueue(level, command);
    waiter.wait();
    return waiter.value();
}

QVector<int> KeyboardCommunicatorTed::requestParameterValues(dman::sysex::IPREncoder &ipr,
                                                             const QVector<ushort> &blockNumbers)
{
    if (isBusy() && !m_forceSync)
        return {};
    const auto block = [&blockNumbers](int level) {
        return level < blockNumbers.size() ? blockNumbers.at(level) : ushort(0);
    };
    ipr.setBlockNumbers(block(0), block(1), block(2), block(3));
    const QVariant outcome =
        runSync(ParameterLevel, QSharedPointer<IprExecuteCommand>::create(deviceHandler(), ipr));
    return outcome.canConvert<IprExecuteCommandResult>() ? outcome.value<IprExecuteCommandResult>()
                                                         : QVector<int>();
}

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
    return values.isEmpty() ? 0 : values.first();
}

int KeyboardCommunicatorTed::getParameterValue(bool *ok, int category, ushort id)
{
    return getParameterValue(category, id, 0, 0, {}, 0, ok);
}

} // namespace kez::ted::comm
