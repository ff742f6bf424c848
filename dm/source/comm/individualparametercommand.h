#pragma once

#include "abstractcommand.h"

#include <QVector>

#include <functional>
#include <optional>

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

    // A request of the command left unanswered twice on ports that stayed
    // open: the instrument went silent, and the command asks nothing more.
    struct Silence
    {
        int category = -1;
        int id = -1;
        // Whether the request reached the instrument; else only the status
        // read asked on its behalf did, and went unanswered twice.
        bool requestLeft = false;
    };
    // The command's silence; none while its requests were answered or
    // failed otherwise (ports gone, cancelled).
    std::optional<Silence> silence() const { return m_silence; }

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
    // set (a cancelled command keeps code 5) and the command finished. A
    // reply lost while the ports stay open is asked for once more (see ask()):
    // a live instrument that missed one reply is no failure; one that leaves
    // the ask unanswered twice is silent, and the command asks nothing more.
    QVector<int> request(const sysex::IPREncoder &ipr);
    // As request(), passing over answers whose values `accepted` refuses.
    QVector<int> request(const sysex::IPREncoder &ipr, const AnswerFilter &accepted);
    // Waits for the send that answers `request` (any send when it is empty),
    // skipping everything else, until the reply time-out has passed or the
    // command is cancelled; empty when none came, the command's code left
    // alone. A wait that ends unanswered tells the handler that a late answer
    // may still come.
    QVector<int> awaitAnswer(const QByteArray &request, const AnswerFilter &accepted = {});

private:
    // How one message of an ask fared.
    enum class Reply { Answered, Lost, NotAnswerable };

    // One ask: the request, and the status read asked on its behalf first
    // wherever a late answer may still come (after a lost reply, in this
    // command or an earlier one). A reply of the ask lost on open ports,
    // whichever message it answers, the status read included, is no failure:
    // what is left of the ask is asked again, the status read first. A second
    // lost reply is a silence (see silence()). Empty when it failed, was
    // cancelled, or the command went silent before; the command's code is
    // left alone.
    QVector<int> ask(const sysex::IPREncoder &ipr, const AnswerFilter &accepted);
    // One message and its wait; `values` gets the answer.
    Reply askOnce(const QByteArray &request, const AnswerFilter &accepted, QVector<int> &values);
    // The instrument answers in order: once its status is answered, no
    // answer to an earlier request can come any more.
    Reply passLateAnswers();
    QVector<int> fail();

    std::optional<Silence> m_silence;
};

} // namespace kez::dman::comm
