#pragma once

#include "commandwaiter.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace kez::dman::comm {

// Turns the result of one queued command into the return value of a
// synchronous call: connect a command directly to one of its slots, then wait().
class KeyboardCommunicatorSupporter : public CommandWaiter
{
    Q_OBJECT
public:
    explicit KeyboardCommunicatorSupporter(QObject *parent = nullptr);

    // Empty when the command was dropped unanswered.
    QString text() const { return isAnswered() ? m_text : QString(); }
    QList<unsigned> list() const { return isAnswered() ? m_list : QList<unsigned>(); }

private Q_SLOTS:
    void stringSlot(const QString &text);
    void IntListSlot(const QVariant &value);

private:
    QString m_text;
    QList<unsigned> m_list;
};

} // namespace kez::dman::comm
