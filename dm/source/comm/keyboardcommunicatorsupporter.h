#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWaitCondition>

#include <atomic>

namespace kez::dman::comm {

class KeyboardCommunicator;

// Turns the result of one queued command into the return value of a
// synchronous call: connect a command directly to one of its slots, then wait().
class KeyboardCommunicatorSupporter : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardCommunicatorSupporter(QObject *parent = nullptr);

    // Blocks until a slot has stored an answer.
    void wait();
    bool isAnswered() const { return m_answered.load(std::memory_order_acquire); }
    QString text() const { return m_text; }
    QList<unsigned> list() const { return m_list; }

private Q_SLOTS:
    void stringSlot(const QString &text);
    void IntListSlot(const QVariant &value);

private:
    void markAnswered();

    QMutex m_mutex;
    QWaitCondition m_answeredCondition;
    std::atomic<bool> m_answered{false};
    QString m_text;
    QList<unsigned> m_list;
};

} // namespace kez::dman::comm
