#pragma once

#include "devicehandler.h"
#include "virtualinstrument.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>

#include <mutex>

namespace qztest {

// What the program sent through a device handler, stamped on the program's
// own side as each message went out (milliseconds since the log began). Pauses
// the program makes are measured here, free of the delivery delays that the
// receiving side's arrival times include. A message is logged just after it
// went out, so the log can trail the instrument for a message that gets no
// reply. The probes that tests queue as markers are not the program's and are
// left out: a marker queued before the log began may still be logged as it
// goes out after the instrument took it. Safe from any thread.
class SentLog
{
public:
    explicit SentLog(kez::dman::midi::DeviceHandler *handler)
    {
        m_clock.start();
        QObject::connect(handler, &kez::dman::midi::DeviceHandler::sent, &m_context,
                         [this](const QByteArray &msg) {
                             if (msg == VirtualInstrument::probe())
                                 return;
                             std::lock_guard<std::mutex> lock(m_mutex);
                             m_messages.append({m_clock.elapsed(), msg});
                         }, Qt::DirectConnection);
    }
    SentLog(const SentLog &) = delete;
    SentLog &operator=(const SentLog &) = delete;

    QList<QPair<qint64, QByteArray>> messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.clear();
        m_clock.restart();
    }

private:
    std::mutex m_mutex;
    QElapsedTimer m_clock;
    QList<QPair<qint64, QByteArray>> m_messages;
    QObject m_context; // destroyed first, which ends the connection
};

} // namespace qztest
