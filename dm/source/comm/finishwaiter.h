#pragma once

#include <QMutex>
#include <QObject>
#include <QVariant>
#include <QWaitCondition>

namespace kez::ted::comm {

// Lets a caller block until a command has announced its result. Connect the
// command's finished(QVariant) to finishSlot() directly, so the slot runs in the
// communication thread; wait() then returns as soon as the result is stored.
class FinishWaiter : public QObject
{
    Q_OBJECT
public:
    explicit FinishWaiter(QObject *parent = nullptr);

    void wait();
    QVariant value() const;

public Q_SLOTS:
    void finishSlot(const QVariant &value);

private:
    mutable QMutex m_mutex;
    QWaitCondition m_finishedCondition;
    QVariant m_value;
    bool m_finished = false;
};

} // namespace kez::ted::comm
