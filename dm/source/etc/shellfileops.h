#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>

#include <functional>

class QDir;

namespace kez::dman::etc {

// Moves a file or folder to the user's trash. False, with nothing deleted,
// when no trash can take it.
bool moveToRecycleBin(const QString &path);

// What the user answered when a copied file would replace an existing one.
enum class ReplaceAnswer {
    Replace,    // replace this file
    ReplaceAll, // replace this and every later file without asking
    Keep,       // keep the existing file, skip this one
    KeepAll,    // keep every existing file without asking
    Cancel,     // stop copying
};

// Asks whether `targetPath` may be replaced by `source`.
using ReplaceQuestion = std::function<ReplaceAnswer(const QFileInfo &source, const QString &targetPath)>;

// Copies the files into the target folder under their own names. Before an
// existing file is replaced, askReplace is asked (without it nothing is
// replaced); a replaced file is swapped only once its new content is complete.
// True when every file was copied or skipped on the answer; false for an
// empty list, a missing target folder, a source that is missing or a folder,
// a failed copy, or Cancel.
bool collectFiles(const QList<QFileInfo> &files, const QDir &targetFolder,
                  const ReplaceQuestion &askReplace = ReplaceQuestion());

} // namespace kez::dman::etc
