/*
 * Turns loading and saving into parse() and serialise() calls of the concrete format. Loading by
 * path ends in the device overload, which hands the whole content to parse() and returns its code
 * unchanged. Saving builds the full image in memory first, so its exact size is known before
 * anything is written.
 */
#include "abstractfile.h"

#include "diskspaceinfo.h"
#include "fileresult.h"
#include "safesave.h"

#include <QFile>
#include <QFileInfo>

namespace kez::dman::file {

AbstractFile::~AbstractFile() = default;

void AbstractFile::setData(const QByteArray &bytes)
{
    m_data = bytes;
}

QByteArray AbstractFile::data() const
{
    return m_data;
}

int AbstractFile::headerSize() const
{
    return -1;
}

QString AbstractFile::fileTypeName() const
{
    return QStringLiteral("Data File");
}

int AbstractFile::load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileResult::CannotRead;
    QFile file(info.absoluteFilePath());
    return load(&file);
}

// Expects a device that is not open yet: it is opened here and closed again before parse() runs.
int AbstractFile::load(QIODevice *device)
{
    if (!device || !device->open(QIODevice::ReadOnly))
        return FileResult::CannotRead;
    const QByteArray bytes = device->readAll();
    device->close();
    return parse(bytes);
}

int AbstractFile::save(const QString &path) const
{
    QByteArray image;
    const int result = serialise(image);
    // The old file remains until the commit, so the volume needs room for the whole new image:
    // replacing 3 MB by 3 MB takes 3 MB free.
    const etc::DiskSpaceInfo space(QFileInfo(path).dir());
    if (space.freeBytes() < quint64(image.size()))
        return FileResult::CannotWrite;
    // QSaveFile writes to a temporary file; leaving without a commit discards it and keeps the
    // existing file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::CannotWrite;
    if (file.write(image) != image.size()) {
        file.cancelWriting();
        return FileResult::CannotWrite;
    }
    return commitCompletely(file) ? result : FileResult::CannotWrite;
}

int AbstractFile::save(QIODevice *device) const
{
    if (!device || !device->open(QIODevice::WriteOnly))
        return FileResult::CannotWrite;
    QByteArray image;
    const int result = serialise(image);
    // A short write counts as failure, but the device is still closed first.
    const bool complete = device->write(image) == image.size();
    device->close();
    return complete ? result : FileResult::CannotWrite;
}

} // namespace kez::dman::file
