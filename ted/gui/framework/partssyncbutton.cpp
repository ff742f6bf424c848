/*
 * Couples a lamp in both directions to one named group of a synchronizer. A toggle of the lamp is
 * passed on through setSyncState(), and a change of the group comes back through
 * followSyncState(). The context menu changes no state itself; it emits
 * allSyncStateChangeRequired() for a receiver to act on.
 */
#include "partssyncbutton.h"

#include "partssynchronizer.h"

#include <QEvent>
#include <QMenu>

namespace kez::ted::gui {

PartsSyncButton::PartsSyncButton(PartsSynchronizer *synchronizer, const QString &groupName, QWidget *parent)
    : IlluminatedSwitchButton(parent)
    , m_synchronizer(synchronizer)
    , m_groupName(groupName)
{
    setUseStyleSheet(false);
    setText(QStringLiteral("S"));
    setMaximumSize(16, 16);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setLampColors();
    if (synchronizer) {
        // Taken over before stateChanged() is connected below, so the initial state is not written
        // back to the synchronizer.
        if (synchronizer->syncState(groupName))
            setState(true);
        connect(synchronizer, &PartsSynchronizer::syncStateChanged, this, &PartsSyncButton::followSyncState);
    }
    connect(this, qOverload<bool>(&IlluminatedSwitchButton::stateChanged), this, &PartsSyncButton::setSyncState);
    connect(this, &QWidget::customContextMenuRequested, this, &PartsSyncButton::showContextMenu);
}

bool PartsSyncButton::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        setLampColors();
    return IlluminatedSwitchButton::event(event);
}

void PartsSyncButton::setLampColors()
{
    setOnColor(OnColor);
    setOffColor(OffColor);
}

void PartsSyncButton::setSyncState(bool on)
{
    if (m_synchronizer)
        m_synchronizer->setSyncState(m_groupName, on);
}

void PartsSyncButton::followSyncState(const QString &name, bool on)
{
    // setState() emits even without a change, so the comparison stops an echo between lamp and
    // synchronizer.
    if (name == m_groupName && state() != on)
        setState(on);
}

void PartsSyncButton::showContextMenu(const QPoint &pos)
{
    QMenu menu;
    menu.addAction(tr("Sync All On"), this, &PartsSyncButton::syncAllOn);
    menu.addAction(tr("Sync All Off"), this, &PartsSyncButton::syncAllOff);
    // Blocks until the menu closes, so the menu can live on the stack.
    menu.exec(mapToGlobal(pos));
}

void PartsSyncButton::syncAllOn()
{
    emit allSyncStateChangeRequired(true);
}

void PartsSyncButton::syncAllOff()
{
    emit allSyncStateChangeRequired(false);
}

} // namespace kez::ted::gui
