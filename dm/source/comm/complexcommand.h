#pragma once

#include "abstractcommand.h"

#include <QList>

namespace kez::dman::comm {

// Runs a list of commands as one, each to its end, in order.
class ComplexCommand : public AbstractCommand
{
    Q_OBJECT
public:
    explicit ComplexCommand(QObject *parent = nullptr);
    ~ComplexCommand() override;

    // Takes the command as a child.
    void add(AbstractCommand *command);

protected:
    void step() override;
    // The results of the commands, in list order.
    QVariant result() const override { return m_results; }
    bool needsInputClear() const override { return false; }

private:
    QList<AbstractCommand *> m_commands;
    QVariantList m_results;
};

} // namespace kez::dman::comm
