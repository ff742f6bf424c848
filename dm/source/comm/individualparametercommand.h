#pragma once

#include "abstractcommand.h"

#include <QVector>

#include <functional>

namespace kez::dman::sysex {
class Encoder;
class IPREncoder;
}

namespace kez::dman::comm {

// Base of the commands that talk to the instrument through individual parameter
// messages: a send that is not answered, and a request answered by a send.
class IndividualParameterCommand : public AbstractCommand
{
    Q_OBJECT
public:
    using AbstractCommand::AbstractCommand;

    // The system parameter that tells the instrument's data-manager status,
    // asked before a read whose reply was lost is asked once more.
    static constexpr quint16 DataManagerStatusId = 24;

    // One character per value up to the first 0 (low 16 bits as a UTF-16 unit).
    static QString valuesToString(const QVector<int> &values);

protected:
    // Whether the values of an answer are the ones waited for.
    using AnswerFilter = std::function<bool(const QVector<int> &)>;

    bool needsInputClear() const override { return true; }

    // Writes the message; one the port does not take ends the command with
    // code 1 (false). A message that cannot be encoded is refused (false).
    bool send(const sysex::Encoder &message);
    // Writes the request and waits for its answer; empty on failure, with code 1
    // set and the command finished. A reply lost while the ports stay open is
    // asked for once more (see ask()): a live instrument that missed one reply
    // is no failure, only a second silence is.
    QVector<int> request(const sysex::IPREncoder &ipr);
    // As request(), passing over answers whose values `accepted` refuses.
    QVector<int> request(const sysex::IPREncoder &ipr, const AnswerFilter &accepted);
    // Waits for the send that answers `request` (any send when it is empty),
    // skipping everything else, until the reply time-out has passed; empty
    // when none came, the command's code left alone. A wait that times out
    // tells the handler that a late answer may still come.
    QVector<int> awaitAnswer(const QByteArray &request, const AnswerFilter &accepted = {});

private:
    // The request, asked once more after a reply lost on open ports; empty
    // when it went unanswered both times, or could not go out. The command's
    // code is left alone.
    QVector<int> ask(const sysex::IPREncoder &ipr, const AnswerFilter &accepted);
    // One request and its wait; empty when it went unanswered. `lost`, when
    // given, tells whether the request went out and its reply did not come
    // while the ports stayed open.
    QVector<int> askOnce(const QByteArray &request, const AnswerFilter &accepted, bool *lost = nullptr);
    // The reply of an earlier request may still come and would pass for the
    // answer to a later one of the same parameter: the instrument's status is
    // asked first, and whatever answers came before it are passed over, as
    // the instrument answers in order. False when the status went unanswered.
    bool passLateAnswers();
    QVector<int> fail();
};

} // namespace kez::dman::comm
