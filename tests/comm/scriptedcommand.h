#pragma once

#include "abstractcommand.h"

#include <QSemaphore>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

// A command whose steps are scripted by the test: it records what the base
// calls on it and can block in its step until the test opens a gate.
class ScriptedCommand : public kez::dman::comm::AbstractCommand
{
    Q_OBJECT
public:
    using AbstractCommand::AbstractCommand;

    std::function<void(ScriptedCommand &)> onStep = [](ScriptedCommand &c) { c.finishWith(); };
    QVariant outcome;
    QStringList calls;
    QSemaphore *gate = nullptr;   // step() acquires it first when set
    QSemaphore *entered = nullptr; // released when step() starts

    void finishWith(kez::dman::comm::CommandErrorCode::T code = kez::dman::comm::CommandErrorCode::NoError)
    {
        if (code != kez::dman::comm::CommandErrorCode::NoError)
            setErrorCode(code);
        finish();
    }

    bool deviceOpenCheck() { return checkDeviceOpen(); }
    bool done() const { return isDone(); }

protected:
    void begin() override { calls << QStringLiteral("begin"); }
    void end() override { calls << QStringLiteral("end"); }
    void step() override
    {
        calls << QStringLiteral("step");
        if (entered)
            entered->release();
        if (gate)
            gate->acquire();
        onStep(*this);
    }
    QVariant result() const override { return outcome; }
    bool needsInputClear() const override { return true; }
};

// Queues a gated command that holds the communicator's thread until `gate` is
// released, and returns once the thread has entered it. The gate must outlive
// the command's acquire() (a static in the calling test).
template<typename Communicator>
QSharedPointer<ScriptedCommand> holdCommunicationThread(Communicator &communicator, QSemaphore &gate,
                                                        int level = 3)
{
    static QSemaphore entered; // outlives the release() of the communication thread
    auto blocker = QSharedPointer<ScriptedCommand>::create(nullptr);
    blocker->gate = &gate;
    blocker->entered = &entered;
    communicator.enqueue(level, blocker);
    entered.acquire();
    blocker->entered = nullptr;
    return blocker;
}
