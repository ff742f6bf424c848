#pragma once

#include <QDir>
#include <QString>

namespace kez::dman::etc {

// The program's private work folder in the user's cache location (not created
// by this call).
QDir workFolder();

// A new empty file with a random 8-digit name and the suffix "tmp" in the work
// folder, which must exist as a real folder of this user; returns its path,
// "" when the folder may not be used or no name was free.
QString newWorkFile();

// Empties the work folder and removes it.
void clearWorkFolder();

// Copies the source folder's file of that name (reduced to its file-name
// part) into the work folder, which is created owner-only when missing, and
// returns the new path; "" when the copy fails or the name is taken.
QString copyToWorkFolder(const QDir &sourceFolder, const QString &fileName);

} // namespace kez::dman::etc
