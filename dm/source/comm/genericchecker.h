#pragma once

#include <QObject>
#include <QSharedPointer>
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

// A checker as the commands that may ask it hold it: it lives at least as
// long as the last of them.
using SharedChecker = QSharedPointer<GenericChecker>;
// Takes `checker` over: it is deleted on its own thread once the last of its
// holders, on whichever thread, lets go of it.
SharedChecker sharedChecker(GenericChecker *checker);
// A checker its owner keeps for longer than every command that asks it.
SharedChecker borrowedChecker(GenericChecker *checker);

// Answers yes at once.
class AlwaysYesChecker : public GenericChecker
{
    Q_OBJECT
public:
    using GenericChecker::GenericChecker;

    bool check(const QVariant &subject) override;
};

} // namespace kez::dman::etc
