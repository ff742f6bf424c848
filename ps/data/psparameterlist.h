#pragma once

#include "pstypes.h"

#include <QByteArray>
#include <QStringList>

class QIODevice;

// Parameter lists as CSV: the values of several parameter-set files of one
// category side by side, one block of rows per file under one head.
namespace kez::ted::data {

// The bytes of the category's CSV template; empty when it has none.
QByteArray readParameterListTemplate(kez::dman::sysex::PS::Category category);

// Writes the head once, then for each of `files` (set files; one that cannot be
// read gives default texts) its rows with its number and file name. Cells hold
// the value texts, unquoted. Opens and closes the device itself; throws the
// device's error string when it cannot be opened or written.
void writeParameterListCsv(kez::dman::sysex::PS::Category category, kez::dman::sysex::PS::MemType memType,
                           const QStringList &files, QIODevice *device);

} // namespace kez::ted::data
