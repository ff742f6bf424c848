#include "safeinisave.h"

#include "safesave.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryFile>

namespace {

using KeyValues = QMap<QString, QVariant>;

// Creates a new empty file with a unique name beside `target`; the caller
// removes it.
QString reserveNameBeside(const QString &target)
{
    QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return {};
    file.setAutoRemove(false);
    return file.fileName();
}

// Numbers and booleans come back from an INI file as text.
bool sameValue(const QVariant &written, const QVariant &read)
{
    if (written.metaType() == read.metaType())
        return written == read;
    return written.toString() == read.toString();
}

bool readsBack(const QString &path, const KeyValues &expected)
{
    const QSettings check(path, QSettings::IniFormat);
    if (check.status() != QSettings::NoError)
        return false;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!check.contains(it.key()) || !sameValue(it.value(), check.value(it.key())))
            return false;
    }
    return true;
}

// Writes the current keys and the new values into `sidePath`; the keys and
// values as they should be on the disk, or false.
bool writeSide(const QString &path, const QString &sidePath,
               const std::function<void(QSettings &)> &write, KeyValues *expected)
{
    const QSettings current(path, QSettings::IniFormat);
    QSettings side(sidePath, QSettings::IniFormat);
    const QStringList keys = current.allKeys();
    for (const QString &key : keys)
        side.setValue(key, current.value(key));
    write(side);
    side.sync();
    if (side.status() != QSettings::NoError)
        return false;
    const QStringList written = side.allKeys();
    for (const QString &key : written)
        expected->insert(key, side.value(key));
    return true;
}

QFileDevice::Permissions permissionsFor(const QFileInfo &target)
{
    if (target.exists())
        return QFile::permissions(target.absoluteFilePath());
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
}

} // namespace

bool saveIniCompletely(const QString &path, const std::function<void(QSettings &)> &write)
{
    const QFileInfo target(path);
    if (path.isEmpty() || !QDir().mkpath(target.absolutePath()))
        return false;
    const QString sidePath = reserveNameBeside(target.absoluteFilePath());
    if (sidePath.isEmpty())
        return false;
    // QSettings keeps what it wrote in memory per file name: the content is
    // checked under a name it has never read, so the check reads the disk.
    const QString checkPath = reserveNameBeside(target.absoluteFilePath());
    KeyValues expected;
    const bool saved = !checkPath.isEmpty() && writeSide(path, sidePath, write, &expected)
                       && replaceFileWith(sidePath, checkPath) && readsBack(checkPath, expected)
                       && QFile::setPermissions(checkPath, permissionsFor(target))
                       && replaceFileWith(checkPath, target.absoluteFilePath());
    QFile::remove(sidePath);
    if (!saved && !checkPath.isEmpty())
        QFile::remove(checkPath);
    return saved;
}
