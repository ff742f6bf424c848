#include "instrumentoperation.h"

#include "communicationfailure.h"
#include "devicehandler.h"
#include "pedlogging.h"

namespace kez::ped::gui {

namespace {

InstrumentOperation *g_current = nullptr;

ted::comm::KeyboardCommunicatorTed *communicator()
{
    return ted::comm::KeyboardCommunicatorTed::instance();
}

quint64 openConnection()
{
    const dman::midi::DeviceHandler *handler = communicator()->deviceHandler();
    return handler ? handler->connection() : 0;
}

// The cause without its claim that nothing changed: other steps of the work did.
QString withoutNothingChanged(const QString &cause)
{
    QStringList lines = cause.split(QLatin1Char('\n'));
    lines.removeAll(CommunicationFailure::nothingChangedText());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

InstrumentOperation::InstrumentOperation(const ParameterEditorWidget *tab, Kind kind)
    : m_owner(g_current ? g_current->owner() : tab)
    , m_kind(kind)
    , m_connection(g_current ? g_current->m_connection : openConnection())
    , m_writesBefore(communicator()->writeCount())
{
    using StopAt = ted::comm::KeyboardCommunicatorTed::StopOnSilenceScope::StopAt;
    if (kind == Kind::Pick)
        m_stopOnSilence.emplace(communicator(), StopAt::AnyFailure);
    else if (kind == Kind::Transfer)
        m_stopOnSilence.emplace(communicator(), StopAt::FailedTransfer);
    if (!g_current)
        g_current = this;
}

InstrumentOperation::~InstrumentOperation()
{
    if (g_current != this)
        return;
    g_current = nullptr;
    // Told after the talk has ended, once nothing more is asked.
    m_stopOnSilence.reset();
    showBox();
}

InstrumentOperation *InstrumentOperation::current()
{
    return g_current;
}

bool InstrumentOperation::keepFailure(const ParameterEditorWidget *tab, const QString &cause)
{
    if (!g_current)
        return false;
    if (g_current->m_failure) {
        qCDebug(lcPed) << "a failure after the first one of the work is not told:" << cause;
        return true;
    }
    qCDebug(lcPed) << "the work keeps its failure for its box:" << cause;
    g_current->m_failure =
        KeptFailure{tab, cause, g_current->wroteToInstrument(), g_current->m_changes.size()};
    return true;
}

void InstrumentOperation::noteChange(const QString &sentence)
{
    if (g_current)
        g_current->m_changes.append(sentence);
}

bool InstrumentOperation::currentFailed()
{
    return g_current && g_current->failed();
}

void InstrumentOperation::addClosingLine(const QString &line)
{
    (g_current ? g_current : this)->m_closingLines.append(line);
}

bool InstrumentOperation::instrumentGone() const
{
    return (m_connection != 0 && openConnection() != m_connection) || communicator()->stoppedAnswering();
}

bool InstrumentOperation::wroteToInstrument() const
{
    return communicator()->writeCount() != m_writesBefore;
}

QString InstrumentOperation::boxText() const
{
    QStringList lines;
    if (m_failure && m_failure->tab == m_owner)
        lines.append(ownersFailureText());
    else if (m_failure || instrumentGone())
        lines.append(followersFailureText());
    else
        return QString();
    lines.append(m_closingLines);
    return lines.join(QLatin1Char('\n'));
}

QString InstrumentOperation::ownersFailureText() const
{
    // The owner's own texts tell its switch and data; a claim that nothing
    // changed is false when the work wrote something before it failed. What
    // the work changed after the failure (a reset's filter left off) follows.
    QString text = m_failure->cause;
    const QString nothingChanged = CommunicationFailure::nothingChangedText();
    if (m_failure->afterWrites && text.contains(nothingChanged))
        return text.replace(nothingChanged, changesText());
    QStringList lines{text};
    lines.append(m_changes.mid(m_failure->changesBefore));
    return lines.join(QLatin1Char('\n'));
}

QString InstrumentOperation::followersFailureText() const
{
    QStringList lines = m_changes;
    lines.append(m_failure ? withoutNothingChanged(m_failure->cause)
                           : tr("The instrument stopped answering before the work was done."));
    if (m_changes.isEmpty())
        lines.append(wroteToInstrument() ? changesText() : CommunicationFailure::nothingChangedText());
    if (m_kind == Kind::Pick)
        lines.append(tr("The tabs may not show what the instrument holds."));
    return lines.join(QLatin1Char('\n'));
}

QString InstrumentOperation::changesText() const
{
    return m_changes.isEmpty() ? tr("Part of the data may have reached the instrument.")
                               : m_changes.join(QLatin1Char('\n'));
}

void InstrumentOperation::showBox() const
{
    const QString text = boxText();
    if (text.isEmpty())
        return;
    // Work that began with the instrument there tells what failed, and that
    // the instrument went away; without it, only that it is not connected.
    if (beganConnected())
        CommunicationFailure::reportKeepingCause(text);
    else
        CommunicationFailure::report(text);
}

} // namespace kez::ped::gui
