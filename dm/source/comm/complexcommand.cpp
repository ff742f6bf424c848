/*
 * Executes the added commands one after another inside a single step and gathers their finished()
 * values into the list returned as its own result.
 */
#include "complexcommand.h"

namespace kez::dman::comm {

ComplexCommand::ComplexCommand(QObject *parent)
    : AbstractCommand(nullptr, parent)
{
}

ComplexCommand::~ComplexCommand() = default;

void ComplexCommand::add(AbstractCommand *command)
{
    command->setParent(this);
    m_commands.append(command);
}

void ComplexCommand::step()
{
    m_results.clear();
    for (AbstractCommand *command : std::as_const(m_commands)) {
        QVariant outcome;
        // Direct, so the value is in the local before execute() returns. The connection must go
        // before that local does.
        const auto collect = connect(command, qOverload<const QVariant &>(&AbstractCommand::finished), this,
                                     [&outcome](const QVariant &value) { outcome = value; },
                                     Qt::DirectConnection);
        command->execute();
        disconnect(collect);
        // A command that announced no value adds an invalid QVariant, so results and commands keep
        // matching positions.
        m_results.append(outcome);
    }
    finish();
}

} // namespace kez::dman::comm
