#include "workfolder.h"

#include "fileutils.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace kez::dman::etc {

namespace {

const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QString workFolderName()
{
    return QStringLiteral("vornekez_9fa2ccb4210f461ba59079c868b7d0bd");
}

// Whether the work folder may be used: a real folder of this user, never a
// link planted in its place or a folder of another user.
bool isOwnRealFolder(const QFileInfo &info)
{
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid();
}

// Creates the work folder for this user alone; an existing one is used only
// when isOwnRealFolder() allows it.
bool ensureWorkFolder()
{
    const QDir folder = workFolder();
    const QFileInfo info(folder.absolutePath());
    if (info.exists() || info.isSymLink())
        return isOwnRealFolder(info);
    QDir parent(info.absolutePath());
    if (!parent.mkpath(parent.absolutePath()))
        return false;
    return parent.mkdir(workFolderName(), OwnerOnly);
}

} // namespace

QDir workFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir(cache + u'/' + workFolderName());
}

QString newWorkFile()
{
    const QDir folder = workFolder();
    if (!isOwnRealFolder(QFileInfo(folder.absolutePath())))
        return QString();
    return uniqueUuidFilePath(folder, QStringLiteral("tmp"), 1);
}

void clearWorkFolder()
{
    const QDir folder = workFolder();
    if (QFileInfo(folder.absolutePath()).isSymLink())
        return;
    removeDirectoryContents(folder);
    folder.rmdir(folder.absolutePath());
}

QString copyToWorkFolder(const QDir &sourceFolder, const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty() || name == u"." || name == u"..")
        return QString();
    if (!ensureWorkFolder())
        return QString();
    const QString target = workFolder().absoluteFilePath(name);
    // QFile::copy refuses to replace an existing file.
    if (!QFile::copy(sourceFolder.absoluteFilePath(name), target))
        return QString();
    return target;
}

} // namespace kez::dman::etc
