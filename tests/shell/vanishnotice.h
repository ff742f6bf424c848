#pragma once

#include "devicehandler.h"
#include "mainwindow.h"
#include "sentlog.h"

#include <QObject>

#include <atomic>

// Logs what the program sends to the instrument and notes how much it had
// sent when it noticed the instrument's ports gone: through the device
// handler's watcher or through the window's own look at the port lists,
// whichever came first. Nothing may go to the ports after that.
class VanishNotice
{
public:
    VanishNotice(kez::dman::midi::DeviceHandler *handler, kez::dman::gui::MainWindow *window)
        : m_sent(handler)
    {
        QObject::connect(handler, &kez::dman::midi::DeviceHandler::portsVanished, &m_context, [this] { note(); },
                         Qt::DirectConnection);
        QObject::connect(window, &kez::dman::gui::MainWindow::midiDeviceConnectionFailed, &m_context,
                         [this] { note(); });
    }
    VanishNotice(const VanishNotice &) = delete;
    VanishNotice &operator=(const VanishNotice &) = delete;

    bool noticed() const { return m_sentWhenNoticed >= 0; }
    // How many messages the program sent after it noticed (0 before).
    int sentSinceNoticed()
    {
        const int noticedAt = m_sentWhenNoticed;
        return noticedAt < 0 ? 0 : int(m_sent.messages().size()) - noticedAt;
    }

private:
    void note()
    {
        int unset = -1;
        m_sentWhenNoticed.compare_exchange_strong(unset, int(m_sent.messages().size()));
    }

    qztest::SentLog m_sent;
    QObject m_context;
    std::atomic<int> m_sentWhenNoticed{-1};
};
