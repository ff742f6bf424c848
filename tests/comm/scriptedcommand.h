#pragma once

#include "abstractcommand.h"

#include <QObject>
#include <QSemaphore>
#include <QSharedPointer>
#include <QStringList>

#include <atomic>
#include <functional>

// A command whose steps are scripted by the test: it records what the base
// calls on it and can be held in its step until the test releases it.
class ScriptedCommand : public kez::dman::comm::AbstractCommand
{
    Q_OBJECT
public:
    using AbstractCommand::AbstractCommand;

    std::function<void(ScriptedCommand &)> onStep = [](ScriptedCommand &c) { c.finishWith(); };
    QVariant outcome;
    QStringList calls;

    void finishWith(kez::dman::comm::CommandErrorCode::T code = kez::dman::comm::CommandErrorCode::NoError)
    {
        if (code != kez::dman::comm::CommandErrorCode::NoError)
            setErrorCode(code);
        finish();
    }

    bool deviceOpenCheck() { return checkDeviceOpen(); }
    bool done() const { return isDone(); }

    // Makes step() wait for releaseStep(); set before the command is queued.
    // The semaphores belong to the command, which the communication thread
    // keeps alive while it runs it, so they outlive the thread's use.
    void holdStep() { m_held = true; }
    // Returns once the communication thread is inside step().
    void waitUntilInStep() { m_inStep.acquire(); }
    void releaseStep() { m_gate.release(); }

protected:
    void begin() override { calls << QStringLiteral("begin"); }
    void end() override { calls << QStringLiteral("end"); }
    void step() override
    {
        calls << QStringLiteral("step");
        m_inStep.release();
        if (m_held)
            m_gate.acquire();
        onStep(*this);
    }
    QVariant result() const override { return outcome; }
    bool needsInputClear() const override { return true; }

private:
    std::atomic<bool> m_held{false};
    QSemaphore m_inStep;
    QSemaphore m_gate;
};

// A scripted command that holds the communication thread in its step until
// release() or the end of the scope, so that a check failing before the
// release never leaves the thread waiting. Queue `command`, then call
// waitUntilHeld(). Declare it after everything the command's connections
// touch, so that it releases the thread before those are gone.
class StepHold
{
public:
    StepHold() { command->holdStep(); }
    ~StepHold() { release(); }
    StepHold(const StepHold &) = delete;
    StepHold &operator=(const StepHold &) = delete;

    void waitUntilHeld() { command->waitUntilInStep(); }
    void release()
    {
        if (!m_released.exchange(true))
            command->releaseStep();
    }

    const QSharedPointer<ScriptedCommand> command = QSharedPointer<ScriptedCommand>::create(nullptr);

private:
    std::atomic<bool> m_released{false};
};

// What became of a command, noted in the test's thread through queued
// connections, so the test never reads what the communication thread writes.
// Notes arriving after the watcher is gone are dropped with its context.
struct Outcome
{
    bool started = false;
    bool finished = false;
    void watch(kez::dman::comm::AbstractCommand *command)
    {
        QObject::connect(command, &kez::dman::comm::AbstractCommand::started, &m_context, [this] { started = true; });
        QObject::connect(command, qOverload<const QVariant &>(&kez::dman::comm::AbstractCommand::finished),
                         &m_context, [this] { finished = true; });
    }

private:
    QObject m_context;
};

// Queues the hold's command and returns once the communicator's thread is in
// it; the thread stays there until the hold is released or goes out of scope.
template<typename Communicator>
void holdCommunicationThread(Communicator &communicator, StepHold &hold, int level = 3)
{
    communicator.enqueue(level, hold.command);
    hold.waitUntilHeld();
}
