#include "abstractcommand.h"

#include "devicehandler.h"

namespace kez::dman::comm {

namespace {
std::atomic<int> g_defaultParameterReplyTimeout{AbstractCommand::DefaultParameterReplyTimeout};
}

void AbstractCommand::setDefaultParameterReplyTimeout(int milliseconds)
{
    g_defaultParameterReplyTimeout = milliseconds;
}

int AbstractCommand::defaultParameterReplyTimeout()
{
    return g_defaultParameterReplyTimeout;
}

AbstractCommand::AbstractCommand(midi::DeviceHandler *handler, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
{
}

AbstractCommand::~AbstractCommand() = default;

QVariant AbstractCommand::startInfo() const
{
    return m_startInfo;
}

bool AbstractCommand::isCancelled() const
{
    return m_cancelled;
}

void AbstractCommand::setStartInfo(const QVariant &info)
{
    m_startInfo = info;
}

CommandErrorCode::T AbstractCommand::errorCode() const
{
    return CommandErrorCode::T(m_errorCode.load());
}

void AbstractCommand::setErrorCode(CommandErrorCode::T code)
{
    // A cancelled command is told as cancelled: what fails after the cancel
    // (a read it cut short) is the cancel's consequence.
    if (m_cancelled && m_errorCode == CommandErrorCode::Cancelled)
        return;
    m_errorCode = code;
}

QString AbstractCommand::disconnectedText()
{
    return tr("The instrument was disconnected.");
}

void AbstractCommand::appendErrorDetail(const QString &line)
{
    if (line.isEmpty() || m_errorDetail.contains(line))
        return;
    m_errorDetail = m_errorDetail.isEmpty() ? line : m_errorDetail + QLatin1Char('\n') + line;
}

void AbstractCommand::noteDisconnected()
{
    m_errorCode = CommandErrorCode::CommunicationError;
    appendErrorDetail(disconnectedText());
}

int AbstractCommand::parameterReplyTimeout() const
{
    return m_parameterReplyTimeout;
}

void AbstractCommand::setParameterReplyTimeout(int milliseconds)
{
    m_parameterReplyTimeout = milliseconds;
}

void AbstractCommand::setSuspended(bool suspended)
{
    m_suspended = suspended;
}

void AbstractCommand::cancel()
{
    if (m_cancelled && m_errorCode == CommandErrorCode::Cancelled)
        return;
    m_errorCode = CommandErrorCode::Cancelled;
    m_cancelled = true;
}

void AbstractCommand::finish()
{
    m_done = true;
    // A failure with its ports closed (or replaced) meanwhile: the instrument
    // went away, and whatever the command made of its last answers (other
    // data, too little room, a given-up transfer) is no verdict on it.
    if (m_errorCode != CommandErrorCode::NoError && m_errorCode != CommandErrorCode::Cancelled && portsGone())
        noteDisconnected();
    if (m_errorCode == CommandErrorCode::NoError)
        return;
    // The relay cancels this command too; keep its own outcome.
    const int code = m_errorCode;
    const bool cancelled = m_cancelled;
    Q_EMIT cancelRequested();
    m_errorCode = code;
    m_cancelled = cancelled;
}

void AbstractCommand::notifyDropped()
{
    Q_EMIT dropped();
}

bool AbstractCommand::portsGone() const
{
    return m_handler && (m_connection == 0 || m_handler->connection() != m_connection);
}

bool AbstractCommand::checkDeviceOpen()
{
    if (m_handler && !portsGone())
        return true;
    noteDisconnected();
    finish();
    return false;
}

void AbstractCommand::execute()
{
    if (m_handler)
        m_connection = m_handler->connection();
    if (isCancelled())
        finish();
    if (needsInputClear() && m_handler)
        m_handler->clearReceived();
    if (portsGone()) {
        noteDisconnected();
        finish();
    }
    Q_EMIT started(startInfo());
    begin();
    while (!m_done)
        step();
    end();
    const QVariant outcome = result();
    if (outcome.typeId() == QMetaType::QString)
        Q_EMIT finished(outcome.toString());
    Q_EMIT finished(result());
}

} // namespace kez::dman::comm
