#pragma once

#include <QObject>

#include <atomic>

namespace kez::ted::data {

// Carries the progress of a long operation to whoever shows it, and a request
// to cancel it back to the operation, which reads isCancelled() between steps.
class HeavyProcessMessenger : public QObject
{
    Q_OBJECT
public:
    explicit HeavyProcessMessenger(QObject *parent = nullptr);

    bool isCancelled() const { return m_cancelled; }
    void clearCancelled();
    // Sets the flag and emits cancelSignal().
    void cancel();

Q_SIGNALS:
    // Share of the work done, from 0.0 to 1.0.
    void progressSignal(double progress);
    void cancelSignal();

private:
    std::atomic<bool> m_cancelled{false};
};

} // namespace kez::ted::data
