#include "abstractcommandbutton.h"

namespace kez::dman::gui {

AbstractCommandButton::AbstractCommandButton(QWidget *parent)
    : QToolButton(parent)
{
}

void AbstractCommandButton::setCommandControl(QObject *cancelSender, const char *cancelSignal,
                                              QObject *suspendSender, const char *suspendSignal)
{
    m_cancelSender = cancelSender;
    m_cancelSignal = cancelSignal;
    m_suspendSender = suspendSender;
    m_suspendSignal = suspendSignal;
}

comm::CommandSignalConnections AbstractCommandButton::commandSignalConnections(const char *finishedSlot)
{
    comm::CommandSignalConnections c;
    c.receiver = this;
    c.startedSlot = SIGNAL(commandStarted(QVariant));
    c.finishedSlot = finishedSlot;
    c.progressSlot = SIGNAL(commandProgress(int,int));
    c.cancelSender = m_cancelSender;
    c.cancelSignal = m_cancelSignal;
    c.suspendSender = m_suspendSender;
    c.suspendSignal = m_suspendSignal;
    return c;
}

} // namespace kez::dman::gui
