#include "settingtabreader.h"

#include "communicationfailure.h"
#include "parametereditorpage.h"
#include "parametereditorwidget.h"
#include "pedlogging.h"
#include "pedwaitingscope.h"

#include <QEvent>

namespace kez::ped::gui {

SettingTabReader::SettingTabReader(ParameterEditorWidget *tab)
    : QObject(tab)
    , m_tab(tab)
{
    tab->installEventFilter(this);
}

void SettingTabReader::onInstrumentConnected()
{
    // The settings held are from before the connection: read them again.
    // Until a read replaces them they stay shown, as earlier data.
    if (ParameterEditorPage *page = m_tab->visiblePage())
        page->setHoldsData(false);
    readLaterIfUnread();
}

bool SettingTabReader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tab && event->type() == QEvent::Show)
        readLaterIfUnread();
    return QObject::eventFilter(watched, event);
}

void SettingTabReader::readLaterIfUnread()
{
    QMetaObject::invokeMethod(this, &SettingTabReader::readIfShownAndUnread, Qt::QueuedConnection);
}

void SettingTabReader::readIfShownAndUnread()
{
    ParameterEditorPage *page = m_tab->visiblePage();
    if (!page || !m_tab->isVisible() || page->holdsData() || !CommunicationFailure::instrumentConnected())
        return;
    // Nobody asked for this read: a failure shows no box, and the tab goes on
    // saying that it holds none.
    const PedWaitingScope waiting;
    if (!m_tab->receivePage(page))
        qCDebug(lcPed) << "the instrument's settings could not be read: the Setting tab holds none";
}

} // namespace kez::ped::gui
