#pragma once

namespace kez::dman::file {

// Results of the data-file operations, shared by their callers and the message
// tables. A plain int travels between them; these names document the values.
namespace FileResult {
enum : int {
    Success = 0,
    CannotRead = 1,
    CannotWrite = 2,
    InvalidContent = 3, // not a valid file of its kind, or another layout
    OtherModel = 4,
    TooLarge = 5, // more data than the model accepts
};
} // namespace FileResult

} // namespace kez::dman::file
