/*
 * Gathers what a piece of work changed on the instrument and how it failed, and turns that into
 * one message when the work ends. The first operation built registers itself in g_current; later
 * ones nested in it borrow its owner and connection, and their failures and changes are kept
 * there. Its destructor compares the communicator's counters with the readings taken at the start,
 * chooses the failure to tell and composes the text. Nested operations must end before the
 * outermost one, as scoped objects do.
 */
#include "instrumentoperation.h"

#include "pedlogging.h"

namespace kez::ped::gui {

namespace {

InstrumentOperation *g_current = nullptr;

ted::comm::KeyboardCommunicatorTed *communicator()
{
    return ted::comm::KeyboardCommunicatorTed::instance();
}

} // namespace

InstrumentOperation::InstrumentOperation(const ParameterEditorWidget *tab, Kind kind)
    : m_owner(g_current ? g_current->m_owner : tab)
    , m_kind(kind)
    , m_connection(g_current ? g_current->m_connection : communicator()->openConnection())
    , m_writesBefore(communicator()->writeCount())
    , m_unansweredBefore(communicator()->unansweredCount())
{
    // A nested operation holds a scope of its own, so a Transfer inside Plain work has one only
    // until that Transfer ends.
    if (kind != Kind::Plain)
        m_stopOnSilence.emplace(communicator());
    if (!g_current)
        g_current = this;
}

InstrumentOperation::~InstrumentOperation()
{
    // A nested operation shows nothing: whatever it told or noted already sits in the outermost
    // one.
    if (g_current != this)
        return;
    // Cleared before the box shows, so an operation started while the box is open would own its
    // work instead of joining an object being destroyed.
    g_current = nullptr;
    // Seen while the scope still tells a silent instrument from a slow one;
    // told after the talk has ended, once nothing more is asked.
    const bool broke = talkBroke();
    m_stopOnSilence.reset();
    showBox(broke);
}

InstrumentOperation *InstrumentOperation::current()
{
    return g_current;
}

void InstrumentOperation::tell(const ParameterEditorWidget *tab, const InstrumentFailure &failure)
{
    if (g_current) {
        g_current->keep(tab, failure);
        return;
    }
    // A failure outside any work is a piece of work of its own.
    InstrumentOperation alone(tab, Kind::Plain);
    // `alone` is the outermost operation here, so its destructor shows the box as this function
    // returns.
    alone.keep(tab, failure);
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

bool InstrumentOperation::currentTalkBroke()
{
    return g_current && g_current->talkBroke();
}

InstrumentOperation &InstrumentOperation::outermost()
{
    return g_current ? *g_current : *this;
}

const InstrumentOperation &InstrumentOperation::outermost() const
{
    return g_current ? *g_current : *this;
}

void InstrumentOperation::keep(const ParameterEditorWidget *tab, const InstrumentFailure &failure)
{
    if (m_failure) {
        qCDebug(lcPed) << "a failure after the first one of the work is not told:" << failure.what;
        return;
    }
    qCDebug(lcPed) << "the work keeps its failure for its box:" << failure.what;
    const auto *talk = communicator();
    // Read now, because later requests of the same work would change what the communicator says of
    // its last one.
    const bool ofTheSilentRead =
        failure.tellsRequest && talk->lastSilence() && talk->lastRequestLeft() && talk->lastRequestWasRead();
    // The number of changes so far fixes the failure's place among them in the box.
    m_failure = KeptFailure{tab, failure, m_changes.size(), talk->lastRequestLeft(), ofTheSilentRead};
}

bool InstrumentOperation::failed() const
{
    return outermost().m_failure.has_value();
}

void InstrumentOperation::restateFailure(const InstrumentFailure &failure)
{
    std::optional<KeptFailure> &kept = outermost().m_failure;
    if (!kept)
        return;
    if (kept->failure.left == InstrumentFailure::Left::Nothing) {
        // The work's own words hold whatever step of it failed.
        kept->failure = failure;
        // With these two values toldFailure() keeps the new words and adds the silent request
        // below them, instead of telling the silence alone or leaving it out.
        kept->requestLeft = true;
        kept->namesSilence = false;
        return;
    }
    kept->failure.what = failure.what + QLatin1Char('\n') + kept->failure.what;
}

void InstrumentOperation::addClosingLine(const QString &line)
{
    outermost().m_closingLines.append(line);
}

bool InstrumentOperation::instrumentGone() const
{
    // If the work began with connection 0, the comparison is skipped and only stoppedAnswering()
    // decides.
    return (m_connection != 0 && communicator()->openConnection() != m_connection) || communicator()->stoppedAnswering();
}

bool InstrumentOperation::wroteToInstrument() const
{
    return communicator()->writeCount() != m_writesBefore;
}

bool InstrumentOperation::talkBroke() const
{
    // The count ties the unanswered request to this work; lastRequestUnanswered() alone could
    // still speak of one made before it began.
    return instrumentGone()
        || (communicator()->unansweredCount() != m_unansweredBefore && communicator()->lastRequestUnanswered());
}

std::optional<dman::comm::IndividualParameterCommand::Silence> InstrumentOperation::silence() const
{
    if (communicator()->unansweredCount() == m_unansweredBefore || !communicator()->lastRequestUnanswered())
        return std::nullopt;
    return communicator()->lastSilence();
}

std::optional<InstrumentOperation::KeptFailure> InstrumentOperation::toldFailure(bool talkBroke) const
{
    const std::optional<dman::comm::IndividualParameterCommand::Silence> silent = silence();
    if (!silent || (m_failure && m_failure->namesSilence)) {
        // The null tab differs from a non-null owner, so after a Pick the box also warns that the
        // tabs may not match.
        if (!m_failure && talkBroke)
            return KeptFailure{nullptr, {tr("The instrument stopped answering before the work was done.")},
                               m_changes.size(), true};
        return m_failure;
    }
    // The instrument went silent: the box names the request it left
    // unanswered, below the failure it caused; a request that never left
    // is not told as failed.
    const InstrumentFailure silenceFailure = CommunicationFailure::silence(*silent);
    // The silence stands alone here, but takes over the kept failure's tab and its place among the
    // changes.
    if (!m_failure || (m_failure->failure.tellsRequest && !m_failure->requestLeft)) {
        return KeptFailure{m_failure ? m_failure->tab : m_owner, silenceFailure,
                           m_failure ? m_failure->changesBefore : m_changes.size(), false};
    }
    KeptFailure told = *m_failure;
    told.failure.what += QLatin1Char('\n') + silenceFailure.what;
    return told;
}

QString InstrumentOperation::boxText(bool talkBroke) const
{
    const std::optional<KeptFailure> told = toldFailure(talkBroke);
    if (!told)
        return QString();
    // With changes A, B and C and changesBefore 2, the box reads A, B, the failure, C, then what
    // was left and the closing lines.
    QStringList lines = m_changes.mid(0, told->changesBefore);
    lines.append(told->failure.what);
    lines.append(m_changes.mid(told->changesBefore));
    if (const QString left = leftText(told->failure); !left.isEmpty())
        lines.append(left);
    lines.append(m_closingLines);
    // A pick that wrote, or whose following tab failed, leaves tabs that
    // may not match the instrument.
    if (m_kind == Kind::Pick && (told->tab != m_owner || wroteToInstrument()))
        lines.append(tr("The tabs may not show what the instrument holds."));
    return lines.join(QLatin1Char('\n'));
}

QString InstrumentOperation::leftText(const InstrumentFailure &failure) const
{
    using Left = InstrumentFailure::Left;
    switch (failure.left) {
    case Left::AsTold:
        return QString();
    case Left::PartOfItsData:
        return CommunicationFailure::partlyWrittenText();
    case Left::NoneOfItsData:
        if (!m_changes.isEmpty())
            return CommunicationFailure::noneWrittenText();
        break;
    case Left::Nothing:
        // The noted changes already tell what was done; without them the write count decides
        // between partly written and nothing changed.
        if (!m_changes.isEmpty())
            return QString();
        break;
    }
    // Nothing noted: whether anything at all went out tells.
    return wroteToInstrument() ? CommunicationFailure::partlyWrittenText() : CommunicationFailure::nothingChangedText();
}

void InstrumentOperation::showBox(bool talkBroke) const
{
    // The text is empty when there is no failure to tell, so successful work shows no box even if
    // it noted changes or closing lines.
    const QString text = boxText(talkBroke);
    if (text.isEmpty())
        return;
    CommunicationFailure::show(text, m_connection != 0);
}

} // namespace kez::ped::gui
