#pragma once

#include "commandwaiter.h"

#include <QVariant>

namespace kez::ted::comm {

// Waits for the result a command announces with finished(QVariant): connect
// that signal to finishSlot() directly; wait() returns once it is stored, or
// once the command was dropped from the queue (then value() stays invalid).
class FinishWaiter : public dman::comm::CommandWaiter
{
    Q_OBJECT
public:
    explicit FinishWaiter(QObject *parent = nullptr);

    QVariant value() const;

public Q_SLOTS:
    void finishSlot(const QVariant &value);

private:
    QVariant m_value;
};

} // namespace kez::ted::comm
