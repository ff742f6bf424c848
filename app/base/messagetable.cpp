/*
 * Turns message ids, command error codes and file result codes into the text of a message box. Two
 * tables lead from a code to a message id, and a third from the id to its text; composeMessage()
 * then adds the detail. The position in a table is the key, so entries must keep the order of the
 * codes, and a new one belongs at its code's index.
 */
#include "messagetable.h"

#include <iterator>

namespace kez::dman::gui {

namespace {

struct MessageEntry
{
    const char *text;
    bool appendsDetail;
};

// Indexed by message id.
constexpr MessageEntry Messages[] = {
    {"", false},
    {"Communication Error", true},
    {"File Read Error", true},
    {"File Write Error", true},
    {"File Format Error", true},
    {"Already Running", false},
    {"Memory Full", false},
    {"Model Name Mismatch", true},
    {"File Too Large", true},
    {"Keyboard Data is Different", false},
    {"Phrase Convert Error", true},
    {"MIDI Sync Mode Error\n\nPlease change\n\"SETTING -> MIDI -> Sync Mode\"\nto\n\"Off\" or \"Slave\".\n"
     "Then, please restart QZ.",
     false},
    {"Sound Output Error", true},
    {"Not Done", true},
};

struct CommandEntry
{
    int id;
    // A plain detail reaches the box only if this flag and the message's appendsDetail are both
    // set.
    bool passesDetail;
};

// Indexed by command error code.
constexpr CommandEntry CommandMessages[] = {
    {MessageId::None, false},                  // no error
    {MessageId::CommunicationError, true},     // communication
    {MessageId::MemoryFull, false},            // memory full
    {MessageId::FileFormatError, true},        // data format
    {MessageId::CommunicationError, true},     // rejected after retries
    {MessageId::None, false},                  // cancelled
    {MessageId::FileReadError, true},          // file read
    {MessageId::FileWriteError, false},        // file write
    {MessageId::KeyboardDataDifferent, false}, // instrument data differs
    {MessageId::MidiSyncModeError, false},     // sync mode Master
};

// Indexed by file result code.
constexpr int FileMessages[] = {
    MessageId::None,
    MessageId::FileReadError,
    MessageId::FileWriteError,
    MessageId::FileFormatError,
    MessageId::ModelNameMismatch,
    MessageId::FileTooLarge,
};

template <typename Table>
bool inTable(const Table &table, int index)
{
    return index >= 0 && index < static_cast<int>(std::size(table));
}

bool isReport(const QVariant &detail)
{
    return detail.metaType() == QMetaType::fromType<MessageReport>();
}

} // namespace

MessageText messageText(int id)
{
    if (id <= MessageId::None || !inTable(Messages, id))
        return {};
    return {QString::fromUtf8(Messages[id].text), Messages[id].appendsDetail};
}

QString detailText(const QVariant &detail)
{
    if (detail.metaType().id() == QMetaType::QString)
        return detail.toString();
    if (isReport(detail))
        return detail.value<MessageReport>().lines;
    // A value with no string form adds nothing, and the message stands alone.
    if (!detail.isValid() || !detail.canConvert<QString>())
        return {};
    return detail.toString();
}

QString composeMessage(int id, const QVariant &detail)
{
    const MessageText message = messageText(id);
    // A report passes even where appendsDetail is false. "Memory Full" with a plain detail stays
    // as it is; with a report its lines follow below.
    if (message.text.isEmpty() || (!message.appendsDetail && !isReport(detail)))
        return message.text;
    const QString extra = detailText(detail);
    // The detail "a.bin" makes "File Read Error" into two lines, the second being the name; an
    // empty detail leaves no stray line break.
    return extra.isEmpty() ? message.text : message.text + QLatin1Char('\n') + extra;
}

CommandErrorMessage messageForCommandError(int code)
{
    if (!inTable(CommandMessages, code))
        return {};
    return {CommandMessages[code].id, CommandMessages[code].passesDetail};
}

int messageForFileResult(int result)
{
    // Result 2 gives FileWriteError; 6 or -1 lies outside the table and gives None, for which
    // requestFileError() shows nothing.
    return inTable(FileMessages, result) ? FileMessages[result] : int(MessageId::None);
}

} // namespace kez::dman::gui
