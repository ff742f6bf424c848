#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

class QWidget;

namespace kez::dman::etc {

// A directory value for a path, or a copy of one.
QDir toDir(const QString &path);
QDir toDir(const QDir &dir);
// A directory value for a path, created first with every missing parent. The
// creation is not reported: a folder that could not be made shows when used.
QDir makeDir(const QString &path);

// The absolute path of the first name in the folder that does not exist:
// baseName + suffix, then baseName + "(2)" + suffix, "(3)" and so on. The
// suffix is appended as given (".ZPK"). With create non-zero an empty file is
// created at the path so that the name is taken. baseName must already be a
// plain file name (see kez::dman::file::sanitizeFileName).
QString uniqueNumberedFilePath(const QDir &folder, const QString &baseName, const QString &suffix,
                               int create);
// The file-name part of uniqueNumberedFilePath.
QString uniqueNumberedFileName(const QDir &folder, const QString &baseName, const QString &suffix,
                               int create);

// The absolute path of a free name made of the prefix and random upper-case
// hexadecimal digits, 8 characters together, followed by "." and the suffix.
// The prefix should be shorter than 8 characters ("" or "_"). With create
// non-zero an empty file is created at the path.
QString uniqueUuidFilePath(const QDir &folder, const QString &suffix, int create,
                           const QString &prefix = QString());
// The file-name part of uniqueUuidFilePath.
QString uniqueUuidFileName(const QDir &folder, const QString &suffix, int create,
                           const QString &prefix = QString());

// Whether a file can be made in the folder: a probe file named by a fresh
// identifier is created and removed again.
bool isFolderWritable(const QDir &folder);

// Copies a file into a folder under a free numbered name (a.b.c becomes
// a(2).b.c when a.b.c is taken); never overwrites. False when the source is
// missing or a folder, the target folder is missing, or the copy fails.
bool copyFileIntoFolder(const QString &sourcePath, const QString &targetFolder);
bool copyFileIntoFolder(const QDir &sourceFolder, const QString &fileName, const QString &targetFolder);
bool copyFileIntoFolder(const QDir &targetFolder, const QString &sourcePath);
// Copies each file in turn; the results are not reported.
void copyFilesIntoFolder(const QDir &targetFolder, const QStringList &sourcePaths);

// Removes every visible file and sub-folder of the folder, recursively; the
// folder itself stays. Hidden entries and symbolic links are not listed, so
// they stay (and so does a sub-folder that holds them); a link is never
// followed out of the folder. Results of the removals are ignored.
void removeDirectoryContents(const QDir &folder);

// Adds write permission for the owner. (Hidden and system attributes do not
// exist here.)
void makeFileVisibleAndWritable(const QString &path);
// Removes every write permission.
void makeFileHiddenAndReadOnly(const QString &path);

// Renames a file unless the new file name is a single character (optionally
// after dots) or is not a safe file name as it stands. Never replaces an
// existing file. True when the file was renamed.
bool renameFile(const QString &oldPath, const QString &newPath);

// The save-file dialog; asks before overwriting. The chosen path or "". A
// name typed without a suffix gets the filter's one suffix (see
// withFilterSuffix), so that what is saved is what the lists show.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter);

// The one suffix a file filter names ("ZPK" for "Package Files (*.ZPK)", also
// for "(*.ZPK *.zpk)": the first spelling); "" when it names none or several.
QString filterSuffix(const QString &filter);
// The path with the filter's one suffix appended when the file name has no
// suffix of its own ("MyGig" gives "MyGig.ZPK", "Take.zal" stays); an empty
// path stays empty. Applied to every chooser's answer, replaceable ones too.
QString withFilterSuffix(const QString &path, const QString &filter);

// The user's documents folder, else the home folder.
QString myDocumentsPath();

// The name of the audio folder on the instrument's card ("MUSICDAT"),
// translated; a function so that it is made once translations are loaded.
QString sdAudioFolderName();

} // namespace kez::dman::etc
