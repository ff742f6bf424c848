#include "individualparametercommand.h"

#include "commlogging.h"
#include "devicehandler.h"
#include "iprencoder.h"
#include "ipsdecoder.h"
#include "msgerror.h"
#include "pstypes.h"

#include <QElapsedTimer>

namespace kez::dman::comm {

QString IndividualParameterCommand::valuesToString(const QVector<int> &values)
{
    QString text;
    for (int value : values) {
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

QVector<int> IndividualParameterCommand::ask(const sysex::IPREncoder &ipr, const AnswerFilter &accepted)
{
    QByteArray bytes;
    if (!handler() || !ipr.encode(bytes))
        return {};
    if (handler()->isLateAnswerPossible() && !passLateAnswers())
        return {};
    bool lost = false;
    const QVector<int> values = askOnce(bytes, accepted, &lost);
    if (!lost)
        return values;
    qCDebug(lcComm) << "a reply went unanswered on ports still open: asked once more";
    if (!passLateAnswers())
        return {};
    return askOnce(bytes, accepted);
}

QVector<int> IndividualParameterCommand::askOnce(const QByteArray &request, const AnswerFilter &accepted, bool *lost)
{
    // Empty the input before writing, so a fast answer is not thrown away.
    handler()->clearReceived();
    if (!handler()->send(request, connection())) {
        noteDisconnected(); // not delivered: no answer can come
        return {};
    }
    const QVector<int> values = awaitAnswer(request, accepted);
    if (lost)
        *lost = values.isEmpty() && !portsGone();
    return values;
}

bool IndividualParameterCommand::passLateAnswers()
{
    sysex::IPREncoder status(sysex::PS::System, sysex::PS::User);
    status.setId(DataManagerStatusId);
    QByteArray bytes;
    if (!status.encode(bytes) || askOnce(bytes, {}).isEmpty())
        return false;
    handler()->clearLateAnswerPossible();
    return true;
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
        // Wait one millisecond past the limit: only a wait longer than it fails.
        const qint64 remaining = timeout - clock.elapsed() + 1;
        const QByteArray message = handler()->takeReceived(int(qMax<qint64>(remaining, 0)), connection());
        if (!message.isEmpty()) {
            try {
                decoder.decode(message);
                if (!accepted || accepted(decoder.values()))
                    return decoder.values();
            } catch (const sysex::msg_error &) {
                // Another parameter, another maker or a damaged message: go on.
            }
        }
        if (clock.elapsed() > timeout || portsGone()) {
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
