#pragma once

namespace kez::dman::comm {

// Outcome of a command; views turn it into a user message.
namespace CommandErrorCode {
enum T : int {
    NoError = 0,
    CommunicationError = 1,    // port not open, no or unusable answer, sessions refused
    MemoryFull = 2,            // the instrument has less free room than the data needs
    DataFormatError = 3,       // nothing to transfer or data of the wrong layout
    Rejected = 4,              // retries exhausted; the transfer was ended with a reject
    Cancelled = 5,
    FileReadError = 6,
    FileWriteError = 7,
    KeyboardDataDifferent = 8, // the target area holds other data than expected
    MidiSyncModeError = 9,     // the instrument's MIDI sync mode is Master
    UnexpectedError = 10,      // any other failure of a card copy
    NotRecorded = 11           // initial value of result records, never a finished outcome
};
} // namespace CommandErrorCode

} // namespace kez::dman::comm
