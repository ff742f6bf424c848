/*
 * Implements the request and reply exchange for parameter messages. request() calls ask(), which
 * repeats askOnce() until there is an answer, a cancel, lost ports or a second lost reply;
 * awaitAnswer() does the timed receiving. The handler's late-answer mark links the rounds: a wait
 * that ends empty sets it, and the next round then reads the status first, so that an old reply is
 * not taken for the new one. Only request() and send() turn a failure into an error code and
 * finish the command.
 */
#include "individualparametercommand.h"

#include "commlogging.h"
#include "devicehandler.h"
#include "iprencoder.h"
#include "ipsdecoder.h"
#include "msgerror.h"
#include "pstypes.h"

#include <QElapsedTimer>

namespace kez::dman::comm {

namespace {

// How often a reply wait looks at the command's cancel.
constexpr qint64 CancelCheckIntervalMs = 50;
// Replies an ask may lose on open ports: the first is asked again, the
// second is a silence.
constexpr int LostRepliesOfASilence = 2;

} // namespace

QString IndividualParameterCommand::valuesToString(const QVector<int> &values)
{
    QString text;
    for (int value : values) {
        // The values 72, 105, 0, 65 give "Hi": the 0 ends the text and the 65 is not looked at.
        if (value == 0)
            break;
        text.append(QChar(char16_t(value & 0xFFFF)));
    }
    return text;
}

bool IndividualParameterCommand::send(const sysex::Encoder &message)
{
    QByteArray bytes;
    if (!handler() || !message.encode(bytes))
        return false;
    // True means that the handler took the bytes, not that the instrument acted on them.
    if (handler()->send(bytes, connection()))
        return true;
    noteDisconnected();
    fail();
    return false;
}

QVector<int> IndividualParameterCommand::request(const sysex::IPREncoder &ipr)
{
    return request(ipr, {});
}

QVector<int> IndividualParameterCommand::request(const sysex::IPREncoder &ipr, const AnswerFilter &accepted)
{
    const QVector<int> values = ask(ipr, accepted);
    return values.isEmpty() ? fail() : values;
}

// Example: the request's reply is lost (count 1), the next round reads the status, and the one
// after sends the request again. If the status read is lost instead, the count reaches 2 and the
// command is silent.
QVector<int> IndividualParameterCommand::ask(const sysex::IPREncoder &ipr, const AnswerFilter &accepted)
{
    QByteArray bytes;
    // Once m_silence is set, later asks end here without sending anything.
    if (!handler() || !ipr.encode(bytes) || m_silence)
        return {};
    bool requestLeft = false;
    int lostReplies = 0;
    for (;;) {
        if (AbstractCommand::isCancelled())
            return {};
        // Looked up anew each round, because a lost reply in the round before sets the mark.
        const bool statusRead = handler()->isLateAnswerPossible();
        QVector<int> values;
        const Reply reply = statusRead ? passLateAnswers() : askOnce(bytes, accepted, values);
        // Stays true once the request itself has been tried; status reads alone leave it false.
        requestLeft = requestLeft || !statusRead;
        if (reply == Reply::NotAnswerable || AbstractCommand::isCancelled())
            return {};
        // An answered status read is not the result: the loop goes round again to send the request
        // proper.
        if (reply == Reply::Answered && !statusRead)
            return values;
        if (reply == Reply::Lost && ++lostReplies == LostRepliesOfASilence) {
            qCDebug(lcComm) << "the instrument left the ask of parameter" << ipr.id() << "of category"
                            << ipr.category() << "unanswered twice: it is silent";
            m_silence = Silence{ipr.category(), ipr.id(), requestLeft};
            return {};
        }
        if (reply == Reply::Lost)
            qCDebug(lcComm) << "a reply went unanswered on ports still open: the ask is asked once more";
    }
}

IndividualParameterCommand::Reply IndividualParameterCommand::askOnce(const QByteArray &request,
                                                                      const AnswerFilter &accepted,
                                                                      QVector<int> &values)
{
    // Empty the input before writing, so a fast answer is not thrown away.
    handler()->clearReceived();
    if (!handler()->send(request, connection())) {
        noteDisconnected(); // not delivered: no answer can come
        return Reply::NotAnswerable;
    }
    values = awaitAnswer(request, accepted);
    if (!values.isEmpty())
        return Reply::Answered;
    // An empty wait is a lost reply only while the ports are open; without ports, asking again is
    // pointless.
    return portsGone() ? Reply::NotAnswerable : Reply::Lost;
}

IndividualParameterCommand::Reply IndividualParameterCommand::passLateAnswers()
{
    sysex::IPREncoder status(sysex::PS::System, sysex::PS::User);
    status.setId(DataManagerStatusId);
    QByteArray bytes;
    if (!status.encode(bytes))
        return Reply::NotAnswerable;
    QVector<int> values;
    const Reply reply = askOnce(bytes, {}, values);
    // Cleared only on an answer, so a lost status read leaves the mark and the next round reads
    // the status again.
    if (reply == Reply::Answered)
        handler()->clearLateAnswerPossible();
    return reply;
}

QVector<int> IndividualParameterCommand::awaitAnswer(const QByteArray &request, const AnswerFilter &accepted)
{
    if (!handler() || portsGone())
        return {};
    sysex::IPSDecoder decoder;
    decoder.setExpectedRequest(request);
    const qint64 timeout = parameterReplyTimeout();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Wait one millisecond past the limit: only a wait longer than it
        // fails. The wait is cut in slices, so that a cancel ends it soon.
        const qint64 remaining = qBound<qint64>(0, timeout - clock.elapsed() + 1, CancelCheckIntervalMs);
        const QByteArray message = handler()->takeReceived(int(remaining), connection());
        if (!message.isEmpty()) {
            try {
                // decode() throws on a message that does not fit the expected request. That, like
                // an answer the filter refuses, falls through to the time check, so a stream of
                // foreign messages cannot prolong the wait for ever.
                decoder.decode(message);
                if (!accepted || accepted(decoder.values()))
                    return decoder.values();
            } catch (const sysex::msg_error &) {
                // Another parameter, another maker or a damaged message: go on.
            }
        }
        if (clock.elapsed() > timeout || portsGone() || AbstractCommand::isCancelled()) {
            // Noted on a cancel too: the request is already out, and its answer could otherwise
            // reach the next command.
            handler()->noteLateAnswerPossible(connection());
            return {};
        }
    }
}

QVector<int> IndividualParameterCommand::fail()
{
    setErrorCode(CommandErrorCode::CommunicationError);
    finish();
    return {};
}

} // namespace kez::dman::comm
