#pragma once

#include <QString>
#include <QStringList>

namespace kez::ted::data {

// Reads a text file line by line in text mode with the system's encoding: CR LF
// and LF both end a line and a final line end adds no empty line. Returns false,
// leaving `lines` alone, when the file cannot be opened for reading.
bool readTextLines(const QString &path, QStringList *lines);

} // namespace kez::ted::data
