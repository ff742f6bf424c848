#pragma once

#include "bulkdataitem.h"
#include "bulkreceivecommandresult.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QVariant>

#include <optional>

class QComboBox;
class QPushButton;
struct PsCategoryInfo;

namespace kez::ted::gui {
class SimpleFader;
}

namespace kez::dman::etc {
class GenericChecker;
}

namespace kez::dman::gui::transfercheck {

// The operator pages' trace lines: "qz.dmgui.check", debug off by default.
Q_DECLARE_LOGGING_CATEGORY(lcTransferCheck)

// What the operator pages share: their category and memory-type choices, the
// number range of a category's memory, the suspend buttons, the handling of a
// finished bulk send and the trace lines on the debug output.

struct Choice
{
    const char *text;
    int value; // item data of the entry
};

// Category choices; "ALL" stands for the whole user memory.
inline constexpr Choice Categories[] = {
    {"PATCH", 2},         {"TONE", 3},          {"MELODY", 5},       {"DRUM", 6},
    {"DRAWBAR", 7},       {"LAYERTONE", 8},     {"SYNTH", 9},        {"DSP", 19},
    {"ALL", 31},          {"STEPSEQ", 38},      {"STEPSEQCHAIN", 39}, {"ARPEGGIODIR", 40},
    {"PHRASEDIR", 41},    {"SPEC", 42},
};
inline constexpr int WholeMemory = 31;

inline constexpr Choice MemoryTypes[] = {{"User", 0}, {"Store", 2}, {"Preset", 1}};

enum class WholeMemoryChoice { Offered, Left };

// Fills the box with the category choices, the numbers under Qt::UserRole.
void fillCategories(QComboBox *box, WholeMemoryChoice wholeMemory);
void fillMemoryTypes(QComboBox *box);

// The category's information from the category table.
const PsCategoryInfo &categoryInfo(int category);

// How many sets the category keeps in the memory type (0 for other types).
int slotCount(const PsCategoryInfo &info, int memoryType);

// Limits the fader to the sets of the category in the memory type; a larger
// value is lowered (and emitted). Without any such set the fader stays at 0
// and is disabled. True when the memory type holds sets of the category.
bool applyNumberRange(ted::gui::SimpleFader *fader, const PsCategoryInfo &info, int memoryType);

// Switches the button between "suspend" and "Suspending"; true when the
// commands are to be suspended now.
bool toggleSuspend(QPushButton *button);

// The receive result the variant holds; a failed one when it holds none.
comm::BulkReceiveCommandResult receiveResult(const QVariant &result);

// A finished bulk receive's result when it succeeded, the session then closed;
// nothing when it failed.
std::optional<comm::BulkReceiveCommandResult> finishReceive(const QVariant &result);

// The part of a finished bulk send's handling after the page's first line:
// the target traced, the session closed and, after a write to User memory,
// the instrument switched to the category written.
void finishSend(const QVariant &result);

// Queues a receive of the item's set, reported to the page's
// receiveStart(QVariant), receiveProgress(int,int) and the given finished
// slot, cancelled by the button and suspended by receiveSuspend(bool).
void registerReceive(QObject *page, const comm::BulkDataItem &item, const QString &name, const char *finishedSlot,
                     QObject *cancelButton);
// Queues a send of the item, asking the checker before an occupied area is
// replaced, reported to the page's sendStart(QVariant), sendFinish(QVariant)
// and sendProgress(int,int), cancelled by the button and suspended by
// sendSuspend(bool).
void registerSend(QObject *page, const comm::BulkDataItem &item, etc::GenericChecker *checker,
                  QObject *cancelButton);

// Counts a page's commands from registration to finish, so that the page can
// tell when its last one has ended (whatever the outcome).
class RunningCommands
{
public:
    void add() { ++m_count; }
    // True when the command that ended was the last one running.
    bool end()
    {
        m_count = m_count > 0 ? m_count - 1 : 0;
        return m_count == 0;
    }

private:
    int m_count = 0;
};

// One trace line on the pages' logging category: the items separated by a blank, texts quoted, as
// QDebug writes them.
template<typename... Items>
void trace(const Items &...items)
{
    QDebug line = QMessageLogger().debug(lcTransferCheck());
    (line << ... << items);
}

} // namespace kez::dman::gui::transfercheck
