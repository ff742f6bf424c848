#pragma once

#include <QString>
#include <QVariant>

namespace kez::dman::gui {

// The messages the program shows in its error box, by number. 0 shows nothing.
namespace MessageId {
enum T : int {
    None = 0,
    CommunicationError = 1,
    FileReadError = 2,
    FileWriteError = 3,
    FileFormatError = 4,
    AlreadyRunning = 5,
    MemoryFull = 6,
    ModelNameMismatch = 7,
    FileTooLarge = 8,
    KeyboardDataDifferent = 9,
    PhraseConvertError = 10,
    MidiSyncModeError = 11,
    SoundOutputError = 12,
    // An action the program refused, with why and what to do as the detail.
    NotDone = 13
};
} // namespace MessageId

// A detail that shows below any message, whatever its id: the lines that
// tell what became of the parts of a failed piece of work (a drop's areas).
struct MessageReport
{
    QString lines;
};

// The text of one message and whether a non-empty detail is added below it.
struct MessageText
{
    QString text;
    bool appendsDetail = false;
};

// Ids outside 1-13 give an empty text without detail.
MessageText messageText(int id);

// The detail as text: strings unchanged, a report its lines, other values
// by QVariant's conversion, values without a text form (and null) empty.
QString detailText(const QVariant &detail);

// The whole text of the box for `id` with `detail`; a MessageReport detail
// goes below every message.
QString composeMessage(int id, const QVariant &detail);

// The message a command error code raises and whether its detail goes along.
struct CommandErrorMessage
{
    int id = MessageId::None;
    bool passesDetail = false;
};

// Codes without a message (no error, cancelled, unknown) give MessageId::None.
CommandErrorMessage messageForCommandError(int code);

// The message a file result code raises (0 success, 1 cannot read, 2 cannot
// write, 3 invalid content, 4 other model, 5 too large); others give None.
int messageForFileResult(int result);

} // namespace kez::dman::gui

Q_DECLARE_METATYPE(kez::dman::gui::MessageReport)
