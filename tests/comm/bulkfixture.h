#pragma once

// Shared helpers of the bulk command tests: a running communicator on the
// loopback instrument, a way to run a command on it and a readable transcript.

#include "abstractcommand.h"
#include "basekeyboardcommunicator.h"
#include "bulkdumpcommand.h"
#include "devicehandler.h"
#include "hbsdecoder.h"
#include "loopbackinstrument.h"
#include "msgerror.h"
#include "pstypes.h"
#include "sentlog.h"
#include "sysexmessage.h"

#include <QCoreApplication>
#include <QSharedPointer>
#include <QStringList>
#include <QTest>

#include <memory>
#include <utility>

namespace bulktest {

class TestCommunicator : public kez::dman::comm::BaseKeyboardCommunicator
{
public:
    TestCommunicator() : BaseKeyboardCommunicator(QCoreApplication::instance()) {}
    using BaseKeyboardCommunicator::enqueue;
};

// Runs a command at `level` and waits for its finished(QVariant).
inline QVariant run(TestCommunicator &communicator, const QSharedPointer<kez::dman::comm::AbstractCommand> &command,
                    int level = TestCommunicator::HeavyLevel, int timeoutMs = 15000)
{
    QVariant outcome;
    bool finished = false;
    QObject context;
    QObject::connect(command.data(), qOverload<const QVariant &>(&kez::dman::comm::AbstractCommand::finished),
                     &context, [&](const QVariant &value) {
                         outcome = value;
                         finished = true;
                     });
    communicator.enqueue(level, command);
    if (!QTest::qWaitFor([&finished] { return finished; }, timeoutMs))
        qWarning("command did not finish in time");
    return outcome;
}

inline int valueAt(const QByteArray &msg, int offset)
{
    return kez::dman::sysex::readValue(msg, offset, 14).value_or(-1);
}

// The reply time-out of a wait that is meant to run out, the answer being
// withheld by the instrument's faults: its length changes only the test's time.
constexpr int WithheldReplyTimeoutMs = 20;

// Tells of each message the program sends, in the order sent, whether the
// instrument leaves it unanswered under `faults`, counting occurrences as the
// instrument does. It follows the faults that the bulk tests wait out:
// silence, silent kinds, ignored packets, one lost message or answer, silent
// parameters and requests left unanswered.
class WithheldAnswers
{
public:
    explicit WithheldAnswers(const qztest::InstrumentFaults &faults) : m_faults(faults) {}

    bool withheld(const QByteArray &msg)
    {
        using namespace kez::dman::sysex;
        const int kind = msg.size() > KindOffset ? quint8(msg.at(KindOffset)) : -1;
        if (m_faults.silent || m_faults.silentKinds.contains(kind))
            return true;
        if (kind == MsgKind::HBS && m_faults.ignorePackets)
            return true;
        if (kind == m_faults.dropKind && m_dropKindSeen++ == m_faults.dropIndex)
            return true;
        if (kind == m_faults.dropAnswerKind && m_dropAnswerKindSeen++ == m_faults.dropAnswerIndex)
            return true;
        if (kind != MsgKind::IPR)
            return false;
        const int id = valueAt(msg, 18);
        if (m_faults.unansweredRequests.value(id) > 0) {
            --m_faults.unansweredRequests[id];
            return true;
        }
        return m_faults.silentParameters.contains(id);
    }

private:
    qztest::InstrumentFaults m_faults;
    int m_dropKindSeen = 0;
    int m_dropAnswerKindSeen = 0;
};

// Has `command` wait WithheldReplyTimeoutMs for each answer that `faults`
// withhold and its own time-outs for every other: the waits meant to run out
// end soon, while an answer the instrument sends is still met when a loaded
// machine delays it. Each message sets the time-outs of the wait for its
// answer as it goes out, on the thread that sends it, which is the one that
// waits. Call before the command is queued, with the instrument's faults set.
inline void waitBrieflyForWithheldAnswers(kez::dman::midi::DeviceHandler *handler,
                                          kez::dman::comm::BulkDumpCommand *command,
                                          const qztest::InstrumentFaults &faults)
{
    const int replyTimeout = command->replyTimeout();
    const int parameterReplyTimeout = command->parameterReplyTimeout();
    const auto answers = std::make_shared<WithheldAnswers>(faults);
    QObject::connect(
        handler, &kez::dman::midi::DeviceHandler::sent, command,
        [command, answers, replyTimeout, parameterReplyTimeout](const QByteArray &msg) {
            const bool withheld = answers->withheld(msg);
            command->setReplyTimeout(withheld ? WithheldReplyTimeoutMs : replyTimeout);
            command->setParameterReplyTimeout(withheld ? WithheldReplyTimeoutMs : parameterReplyTimeout);
        },
        Qt::DirectConnection);
}

// One line per message: kind and the fields that tell messages apart.
inline QString describe(const QByteArray &msg)
{
    using namespace kez::dman::sysex;
    const int kind = msg.size() > KindOffset ? quint8(msg.at(KindOffset)) : -1;
    const auto address = [&msg] {
        return QStringLiteral("%1/%2/%3").arg(quint8(msg.at(6))).arg(quint8(msg.at(7))).arg(valueAt(msg, 8));
    };
    switch (kind) {
    case MsgKind::IPR: return QStringLiteral("IPR %1/%2").arg(quint8(msg.at(6))).arg(valueAt(msg, 18));
    case MsgKind::IPS: return QStringLiteral("IPS %1/%2").arg(quint8(msg.at(6))).arg(valueAt(msg, 18));
    case MsgKind::SBS: return QStringLiteral("SBS %1").arg(quint8(msg.at(6)));
    case MsgKind::EXI: return QStringLiteral("EXI");
    case MsgKind::ERR: return QStringLiteral("ERR %1").arg(quint8(msg.at(6)));
    case MsgKind::ACK: return QStringLiteral("ACK ") + address();
    case MsgKind::RJC: return QStringLiteral("RJC ") + address();
    case MsgKind::ESS: return QStringLiteral("ESS ") + address();
    case MsgKind::EBS: return QStringLiteral("EBS ") + address();
    case MsgKind::HBR: return QStringLiteral("HBR ") + address();
    case MsgKind::HBS: {
        HBSDecoder decoder;
        try {
            decoder.decode(msg);
        } catch (const msg_error &) {
            return QStringLiteral("HBS ") + address() + QStringLiteral(" bad");
        }
        return QStringLiteral("HBS ") + address() + QStringLiteral(" %1").arg(decoder.data().size());
    }
    default: return QStringLiteral("? %1").arg(QString::fromLatin1(msg.toHex()));
    }
}

// The loopback instrument with a running communicator opened on its ports.
struct BulkRig
{
    std::unique_ptr<qztest::LoopbackInstrument> loopback;
    std::unique_ptr<TestCommunicator> communicator;
    std::unique_ptr<qztest::SentLog> sent; // what the program sent, with its time

    // Short reply time-outs, no open session recorded, a fresh instrument.
    bool start()
    {
        kez::dman::comm::BulkDumpCommand::setDefaultReplyTimeout(2000);
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(500);
        kez::dman::comm::BulkDumpCommand::recordOpenSession(kez::dman::sysex::PS::None, -1);
        loopback = std::make_unique<qztest::LoopbackInstrument>();
        communicator = std::make_unique<TestCommunicator>();
        // By name: a search could also find an instrument of another process.
        const bool opened = communicator->open(loopback->portName(), loopback->portName());
        instrument().clearTranscript();
        sent = std::make_unique<qztest::SentLog>(handler());
        return opened;
    }
    // Returns once everything the program sent so far has reached the
    // instrument and been handled; false, with a warning, when that took too long.
    bool settle()
    {
        const bool settled = loopback->settle(5000);
        if (!settled)
            qWarning("the instrument did not take in everything the program sent");
        return settled;
    }
    // The milliseconds between the first `before` and the first `after` that
    // follows it, as the program sent them; -1 when there is no such pair.
    qint64 sentGap(const QString &before, const QString &after)
    {
        const QList<QPair<qint64, QByteArray>> messages = sent->messages();
        for (int i = 0; i < messages.size(); ++i) {
            if (describe(messages.at(i).second) != before)
                continue;
            for (int j = i + 1; j < messages.size(); ++j) {
                if (describe(messages.at(j).second) == after)
                    return messages.at(j).first - messages.at(i).first;
            }
        }
        return -1;
    }
    void stop()
    {
        sent.reset();
        communicator.reset();
        loopback.reset();
    }
    qztest::VirtualInstrument &instrument() { return loopback->instrument(); }
    kez::dman::midi::DeviceHandler *handler() { return communicator->deviceHandler(); }
};

inline QStringList transcriptLines(const qztest::VirtualInstrument &instrument)
{
    QStringList lines;
    for (const qztest::TranscriptEntry &entry : instrument.transcript())
        lines.append(describe(entry.msg));
    return lines;
}

// The lines from the first one starting with `prefix` on.
inline QStringList linesFrom(const QStringList &lines, const QString &prefix)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix))
            return lines.mid(i);
    }
    return {};
}

inline QStringList matching(const QStringList &lines, const QString &prefix)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}

inline QByteArray pattern(int size, int seed)
{
    QByteArray data(size, 0);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed * 7 + 1) & 0xFF);
    return data;
}

} // namespace bulktest
