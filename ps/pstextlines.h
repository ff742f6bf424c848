#pragma once

#include <QString>
#include <QStringConverter>
#include <QStringList>

namespace kez::ted::data {

// Reads a text file line by line in text mode: CR LF and LF both end a line and
// a final line end adds no empty line. The text is in the system's encoding
// (or the one its byte order mark names); a file that is not valid in it is
// read as Latin-1, so that no byte is lost. The encoding used goes to
// `encoding` when given. Returns false, leaving `lines` alone, when the file
// cannot be opened for reading.
bool readTextLines(const QString &path, QStringList *lines, QStringConverter::Encoding *encoding = nullptr);

// Writes each line and a LF in `encoding`, creating the folder first; Latin-1
// gives way to the system's encoding when a line holds a character it lacks.
// The old file is replaced only once the new one is complete; false on any
// failure, the old file then being left as it was.
bool writeTextLines(const QString &path, const QStringList &lines,
                    QStringConverter::Encoding encoding = QStringConverter::System);

} // namespace kez::ted::data
