#include "transferreport.h"

#include <algorithm>
#include <functional>

namespace kez::dman::gui {

namespace {

bool isFailure(comm::CommandErrorCode::T error)
{
    return error != comm::CommandErrorCode::NoError && error != comm::CommandErrorCode::Cancelled;
}

QString listed(const QStringList &labels)
{
    return labels.join(QStringLiteral(", "));
}

// What the lines say, per direction; %1 is an area's label or a list of them.
struct Wording
{
    const char *cutPartly;  // the cut-off area, some of its data went over
    const char *cutNothing; // the cut-off area, none of its data went over
    const char *whole;
    const char *missed;
};

constexpr Wording Wordings[] = {
    // Send
    {
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport",
                          "Sending to %1 stopped partway: part of its data may have reached the instrument."),
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport", "Nothing was sent to %1."),
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport", "Sent whole: %1."),
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport", "Not sent: %1."),
    },
    // Clear
    {
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport",
                          "Clearing %1 stopped partway: part of it may have been cleared."),
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport", "%1 was not cleared."),
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport", "Cleared: %1."),
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport", "Not cleared: %1."),
    },
    // Receive: a cut-off area is never written
    {
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport", "%1 was not received whole; no file was written for it."),
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport", "%1 was not received; no file was written for it."),
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport", "Received whole: %1."),
        QT_TRANSLATE_NOOP("kez::dman::gui::TransferReport", "Not received: %1."),
    },
};

} // namespace

void TransferReport::open(Direction direction)
{
    close();
    m_operations.append({direction, {}, true});
}

void TransferReport::close()
{
    if (m_operations.isEmpty() || !m_operations.last().open)
        return;
    m_operations.last().open = false;
    if (m_operations.last().entries.isEmpty())
        m_operations.removeLast();
}

void TransferReport::add(Direction direction, int category, int number, const QString &label)
{
    const bool alone = m_operations.isEmpty() || !m_operations.last().open;
    if (alone)
        m_operations.append({direction, {}, false});
    m_operations.last().entries.append(Entry{category, number, label, false, Outcome{}});
}

// Commands run in the order they were queued: the first one still running
// with this item is the one that ended. A result that names no item (some
// failures do not) is the first one still running.
std::optional<TransferReport::Running> TransferReport::findRunning(int category, int number)
{
    using Match = std::function<bool(const Entry &)>;
    const Match sameItem = [&](const Entry &e) {
        return !e.finished && e.category == category && e.number == number;
    };
    const Match unfinished = [](const Entry &e) { return !e.finished; };
    for (const Match &matches : {sameItem, unfinished}) {
        for (auto operation = m_operations.begin(); operation != m_operations.end(); ++operation) {
            const auto entry = std::find_if(operation->entries.begin(), operation->entries.end(), matches);
            if (entry != operation->entries.end())
                return Running{operation, entry};
        }
    }
    return std::nullopt;
}

std::optional<TransferReport::Item> TransferReport::runningItem(int category, int number)
{
    const std::optional<Running> running = findRunning(category, number);
    if (!running)
        return std::nullopt;
    return Item{running->entry->category, running->entry->number};
}

std::optional<TransferReport::Failure> TransferReport::finish(int category, int number, const Outcome &outcome)
{
    const std::optional<Running> running = findRunning(category, number);
    if (!running)
        return std::nullopt;
    running->entry->finished = true;
    running->entry->outcome = outcome;
    if (!isOver(*running->operation))
        return std::nullopt;
    const std::optional<Failure> failure = failureOf(*running->operation);
    m_operations.erase(running->operation);
    return failure;
}

bool TransferReport::isOver(const Operation &operation)
{
    return !operation.open && std::all_of(operation.entries.cbegin(), operation.entries.cend(),
                                          [](const Entry &e) { return e.finished; });
}

// The first failed transfer stopped the operation; the ones after it were
// called off. A transfer that went over whole and failed only after it (the
// instrument stopped answering once a receive's data was in) is told among
// the whole ones.
std::optional<TransferReport::Failure> TransferReport::failureOf(const Operation &operation)
{
    const auto cut = std::find_if(operation.entries.cbegin(), operation.entries.cend(),
                                  [](const Entry &e) { return isFailure(e.outcome.error); });
    if (cut == operation.entries.cend())
        return std::nullopt;
    const bool cutWhole = cut->outcome.whole;
    QStringList whole;
    QStringList missed;
    for (auto entry = operation.entries.cbegin(); entry != operation.entries.cend(); ++entry) {
        if (entry != cut || cutWhole)
            (entry->outcome.whole ? whole : missed).append(entry->label);
    }
    const Wording &words = Wordings[int(operation.direction)];
    QStringList lines;
    if (!cutWhole)
        lines.append(tr(cut->outcome.dataMoved ? words.cutPartly : words.cutNothing).arg(cut->label));
    if (!whole.isEmpty())
        lines.append(tr(words.whole).arg(listed(whole)));
    if (!missed.isEmpty())
        lines.append(tr(words.missed).arg(listed(missed)));
    if (!cut->outcome.detail.isEmpty())
        lines.append(cut->outcome.detail);
    return Failure{cut->outcome.error, lines.join(QLatin1Char('\n'))};
}

} // namespace kez::dman::gui
