#pragma once

// Message ids of the result codes of file-related operations (0 shows nothing).
// A code is taken as unsigned: a negative code, like any code past a table's
// end, gives the id of the table's last column.
namespace kez::dman::gui {

// File result codes 0 to 5.
int fileResultMessageId(int result);
// Results 0 to 3 of the SD-card copy and recorded-audio export.
int sdCopyResultMessageId(int result);
// Results 0 to 6 of the wave converter.
int waveConvertResultMessageId(int result);
// Results 0 to 2 of the copy steps of the wave conversion and SD-card wave copy.
int copyResultMessageId(int result);

} // namespace kez::dman::gui
