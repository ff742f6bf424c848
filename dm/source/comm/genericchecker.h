#pragma once

#include <QObject>
#include <QVariant>

namespace kez::dman::etc {

// A question asked before work goes on (a bulk send asks it before it
// overwrites an occupied area). While an answer is awaited the checker may
// emit waitRequired() again and again, so the asker can keep its peer alive.
class GenericChecker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // True to go on.
    virtual bool check(const QVariant &subject) = 0;

Q_SIGNALS:
    void waitRequired();
};

// Answers yes at once.
class AlwaysYesChecker : public GenericChecker
{
    Q_OBJECT
public:
    using GenericChecker::GenericChecker;

    bool check(const QVariant &subject) override;
};

} // namespace kez::dman::etc
