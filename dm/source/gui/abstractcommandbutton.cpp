/*
 * Stores the cancel and suspend senders once and combines them with this button's own signals for
 * each command.
 */
#include "abstractcommandbutton.h"

namespace kez::dman::gui {

AbstractCommandButton::AbstractCommandButton(QWidget *parent)
    : QToolButton(parent)
{
}

void AbstractCommandButton::setCommandControl(QObject *cancelSender, const char *cancelSignal,
                                              QObject *suspendSender, const char *suspendSignal)
{
    m_commandControl.cancelSender = cancelSender;
    m_commandControl.cancelSignal = cancelSignal;
    m_commandControl.suspendSender = suspendSender;
    m_commandControl.suspendSignal = suspendSignal;
}

comm::CommandSignalConnections AbstractCommandButton::commandSignalConnections(const char *finishedSlot)
{
    // Works on a copy, so the stored control keeps no receiver or finish slot. Senders set later
    // do not reach connections already handed out.
    comm::CommandSignalConnections c = m_commandControl;
    c.receiver = this;
    c.startedSlot = SIGNAL(commandStarted(QVariant));
    c.finishedSlot = finishedSlot;
    c.progressSlot = SIGNAL(commandProgress(int,int));
    return c;
}

} // namespace kez::dman::gui
