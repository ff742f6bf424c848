#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <atomic>

namespace kez::dman::audio {

// The cancel and suspend state of a running conversion. Other threads set
// it; the converting thread looks at it between steps and, while suspended,
// waits until it is resumed.
class ConversionControl
{
public:
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }
    bool isCancelled() const { return m_cancelled; }

    void setSuspended(bool suspended);
    bool isSuspended() const { return m_suspended; }

    // Returns once the conversion is not suspended.
    void waitWhileSuspended();

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_suspended{false};
    QMutex m_mutex;
    QWaitCondition m_resumed;
};

} // namespace kez::dman::audio
