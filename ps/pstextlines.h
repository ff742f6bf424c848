#pragma once

#include <QString>
#include <QStringList>

namespace kez::ted::data {

// Reads a text file line by line in text mode with the system's encoding: CR LF
// and LF both end a line and a final line end adds no empty line. Returns false,
// leaving `lines` alone, when the file cannot be opened for reading.
bool readTextLines(const QString &path, QStringList *lines);

// Writes each line and a LF with the system's encoding, creating the folder
// first. The old file is replaced only once the new one is complete; false on
// any failure, the old file then being left as it was.
bool writeTextLines(const QString &path, const QStringList &lines);

} // namespace kez::ted::data
