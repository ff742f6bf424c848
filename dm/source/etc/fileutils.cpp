/*
 * Finds free names in a folder and copies, renames and removes files without replacing existing
 * ones. The numbered and random searches share one loop shape: build a candidate, skip it if it
 * exists, then optionally claim it by creating an empty file. Copying and the writability probe
 * ask for a name without claiming it, because they create the file themselves. The save dialog and
 * withFilterSuffix() both rely on filterSuffix(), so a suffix is added only when the filter names
 * exactly one.
 */
#include "fileutils.h"

#include "filenamesanitizer.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

namespace kez::dman::etc {

namespace {

constexpr int UuidNameLength = 8;

// Takes the name by creating it empty. False only when another process
// created the file between the existence test and this call, so the caller
// looks for the next free name; any other failure is not reported.
bool claimFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    // When the folder is missing or read-only, nothing exists at the path afterwards and the
    // answer is true; answering false would make the search loops run forever.
    return !QFileInfo::exists(path);
}

QString numberedCandidate(const QString &baseName, const QString &suffix, int number)
{
    if (number == 1)
        return baseName + suffix;
    return QStringLiteral("%1(%2)%3").arg(baseName).arg(number).arg(suffix);
}

// The prefix "_" leaves 8 - 1 = 7 random digits. An eight-character prefix leaves 0, which is
// raised to 8, so that name is 16 characters long.
QString uuidCandidate(const QString &prefix)
{
    // A prefix too long for the fixed length gets a full-length random part
    // instead of none, so the search can always find a free name.
    int digits = UuidNameLength - int(prefix.size());
    if (digits < 1)
        digits = UuidNameLength;
    // The first dash of a UUID comes after eight digits, so cutting at eight or fewer yields
    // digits only.
    const QString random = QUuid::createUuid().toString(QUuid::WithoutBraces).left(digits);
    return (prefix + random).toUpper();
}

// One character, optionally after dots or slashes: ".", "..", "x", ".x".
const QRegularExpression &tooShortName()
{
    static const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QStringLiteral("(^[\\./]+)*.")),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return expression;
}

} // namespace

QDir toDir(const QString &path)
{
    return QDir(path);
}

QDir toDir(const QDir &dir)
{
    return dir;
}

QDir makeDir(const QString &path)
{
    const QDir dir(path);
    // mkpath() resolves a relative path against dir itself, so passing "a/b" again would create
    // "a/b/a/b"; the absolute path avoids that.
    dir.mkpath(dir.absolutePath());
    return dir;
}

QString uniqueNumberedFilePath(const QDir &folder, const QString &baseName, const QString &suffix,
                               int create)
{
    for (int number = 1;; ++number) {
        const QString path = folder.absoluteFilePath(numberedCandidate(baseName, suffix, number));
        if (QFileInfo::exists(path))
            continue;
        // With create 0 the name is only known to be free at this moment, so the caller's own
        // creation must cope with a file that appeared since.
        if (!create || claimFile(path))
            return path;
    }
}

QString uniqueNumberedFileName(const QDir &folder, const QString &baseName, const QString &suffix,
                               int create)
{
    return QFileInfo(uniqueNumberedFilePath(folder, baseName, suffix, create)).fileName();
}

QString uniqueUuidFilePath(const QDir &folder, const QString &suffix, int create, const QString &prefix)
{
    for (;;) {
        const QString path = folder.absoluteFilePath(uuidCandidate(prefix) + u'.' + suffix);
        if (QFileInfo::exists(path))
            continue;
        if (!create || claimFile(path))
            return path;
    }
}

bool isFolderWritable(const QDir &folder)
{
    // The name must stay unclaimed: NewOnly fails on an existing file, so a placeholder would make
    // every folder look read-only.
    QFile probe(uniqueUuidFilePath(folder, QStringLiteral("dummy"), 0));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    probe.remove();
    return true;
}

QString uniqueUuidFileName(const QDir &folder, const QString &suffix, int create, const QString &prefix)
{
    return QFileInfo(uniqueUuidFilePath(folder, suffix, create, prefix)).fileName();
}

bool copyFileIntoFolder(const QString &sourcePath, const QString &targetFolder)
{
    const QFileInfo source(sourcePath);
    if (!source.exists() || source.isDir())
        return false;
    const QFileInfo target(targetFolder);
    if (!target.isDir())
        return false;
    // Nothing is created here, since QFile::copy would refuse the placeholder. "a.b.c" splits at
    // the first dot into "a" and ".b.c", which puts the number before all suffixes.
    const QString targetPath = uniqueNumberedFilePath(QDir(targetFolder), source.baseName(),
                                                      u'.' + source.completeSuffix(), 0);
    // QFile::copy never replaces an existing file.
    return QFile::copy(source.absoluteFilePath(), targetPath);
}

// Here the QDir is the source folder; in the overload that takes a QDir and one string it is the
// target, so the argument list decides the direction.
bool copyFileIntoFolder(const QDir &sourceFolder, const QString &fileName, const QString &targetFolder)
{
    return copyFileIntoFolder(sourceFolder.absoluteFilePath(fileName), targetFolder);
}

bool copyFileIntoFolder(const QDir &targetFolder, const QString &sourcePath)
{
    return copyFileIntoFolder(sourcePath, targetFolder.absolutePath());
}

void copyFilesIntoFolder(const QDir &targetFolder, const QStringList &sourcePaths)
{
    for (const QString &sourcePath : sourcePaths)
        copyFileIntoFolder(targetFolder, sourcePath);
}

void removeDirectoryContents(const QDir &folder)
{
    const QFileInfoList entries = folder.entryInfoList(
        QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoSymLinks | QDir::NoDotAndDotDot,
        QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue; // never follow a link out of the folder
        if (entry.isDir()) {
            QDir sub(entry.absoluteFilePath());
            // Contents go first because rmdir() removes only an empty folder.
            removeDirectoryContents(sub);
            folder.rmdir(entry.fileName());
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

void makeFileVisibleAndWritable(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
}

void makeFileHiddenAndReadOnly(const QString &path)
{
    const QFile::Permissions writable =
        QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    // Only write bits are cleared: rwxrw-r-- becomes r-xr--r--.
    QFile::setPermissions(path, QFile::permissions(path) & ~writable);
}

bool renameFile(const QString &oldPath, const QString &newPath)
{
    const QString newName = QFileInfo(newPath).fileName();
    if (tooShortName().match(newName).hasMatch())
        return false;
    // The sanitiser serves as a test: a name it would alter is refused rather than changed
    // silently. Only the last path component is checked.
    if (file::sanitizeFileName(newName) != newName)
        return false;
    return QFile::rename(oldPath, newPath);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog appends the suffix itself, so its overwrite question names
    // the file that is really written.
    dialog.setDefaultSuffix(filterSuffix(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return withFilterSuffix(dialog.selectedFiles().constFirst(), filter);
}

// For "(*.mid *.midi)" the first match is "mid", then the differing "midi" empties the result.
// "(*.*)" yields nothing, as the pattern needs word characters after the dot.
QString filterSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
    QRegularExpressionMatchIterator matches = pattern.globalMatch(filter);
    if (!matches.hasNext())
        return QString();
    const QString suffix = matches.next().captured(1);
    // The same suffix in another letter case names no other one.
    while (matches.hasNext()) {
        if (matches.next().captured(1).compare(suffix, Qt::CaseInsensitive) != 0)
            return QString();
    }
    return suffix;
}

QString withFilterSuffix(const QString &path, const QString &filter)
{
    const QString suffix = filterSuffix(filter);
    // The suffix is the text after the last dot, so "My.Gig" counts as having one and stays as it
    // is.
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString myDocumentsPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString sdAudioFolderName()
{
    return QObject::tr("MUSICDAT");
}

} // namespace kez::dman::etc
