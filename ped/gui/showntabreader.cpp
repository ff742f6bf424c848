/*
 * Turns show events and new connections into one queued read. The conditions are tested when the
 * queued call runs, not when it is queued, so a tab hidden again in between reads nothing.
 */
#include "showntabreader.h"

#include "communicationfailure.h"
#include "parametereditorwidget.h"

#include <QEvent>

namespace kez::ped::gui {

ShownTabReader::ShownTabReader(ParameterEditorWidget *tab)
    : QObject(tab)
    , m_tab(tab)
{
    tab->installEventFilter(this);
}

void ShownTabReader::onInstrumentConnected()
{
    forgetRead();
    readLater();
}

bool ShownTabReader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tab && event->type() == QEvent::Show)
        readLater();
    return QObject::eventFilter(watched, event);
}

void ShownTabReader::readLater()
{
    // One read answers every cause met while the event is handled.
    if (m_readQueued)
        return;
    m_readQueued = true;
    QMetaObject::invokeMethod(this, &ShownTabReader::readIfShownAndDue, Qt::QueuedConnection);
}

void ShownTabReader::readIfShownAndDue()
{
    // Cleared before the read, so that a cause arriving while read() runs can queue another.
    m_readQueued = false;
    if (m_tab->isVisible() && readDue() && CommunicationFailure::instrumentConnected())
        read();
}

} // namespace kez::ped::gui
