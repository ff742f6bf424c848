#pragma once

#include "commanderrorcode.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

namespace kez::dman::gui {

// Keeps, for the transfer page's lists, what became of each transfer of one
// operation (one drop: several areas sent, cleared or received, one command
// each), so that a failed operation is told once, when its last command has
// ended: which area was cut off and what of it may have reached the
// instrument, which areas went over whole and which were not reached.
class TransferReport
{
    Q_DECLARE_TR_FUNCTIONS(TransferReport)
public:
    // The order of the wordings in the source.
    enum class Direction { Send, Clear, Receive };

    // How one transfer ended.
    struct Outcome
    {
        // The error to tell: none for a transfer that ended as asked (whole,
        // or cancelled); one that went over whole still has one when the
        // instrument stopped answering after it.
        comm::CommandErrorCode::T error = comm::CommandErrorCode::NoError;
        bool whole = false;     // the area went over completely
        bool dataMoved = false; // some of its data went out (a send, a clear) or came in (a receive)
        QString detail;         // the command's own lines about a failure
    };

    // What the user is told: the error whose message shows, and the lines below it.
    struct Failure
    {
        comm::CommandErrorCode::T code = comm::CommandErrorCode::NoError;
        QString detail;
    };

    // The transfers added from open() to close() are one operation.
    void open(Direction direction);
    void close();
    // One transfer, known by the category and number of its last item (as
    // its result names them) and shown as `label`. Outside open() and
    // close() it is an operation of its own.
    void add(Direction direction, int category, int number, const QString &label);
    // The transfer's end. When it was its operation's last and the operation
    // failed (a user's cancel is no failure), what to tell.
    std::optional<Failure> finish(int category, int number, const Outcome &outcome);

    // The category and number of the last item of the running transfer that
    // a result naming `category` and `number` belongs to (a result that names
    // no item belongs to the first one still running), before finish().
    struct Item
    {
        int category;
        int number;
    };
    std::optional<Item> runningItem(int category, int number);

private:
    struct Entry
    {
        int category;
        int number;
        QString label;
        bool finished = false;
        Outcome outcome;
    };
    struct Operation
    {
        Direction direction;
        QList<Entry> entries;
        bool open = false;
    };

    struct Running
    {
        QList<Operation>::iterator operation;
        QList<Entry>::iterator entry;
    };
    std::optional<Running> findRunning(int category, int number);
    static bool isOver(const Operation &operation);
    static std::optional<Failure> failureOf(const Operation &operation);

    QList<Operation> m_operations;
};

} // namespace kez::dman::gui
