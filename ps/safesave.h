#pragma once

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>

// Commits a QSaveFile only when everything written has reached the disk. The
// device buffers, so a write failure (a full disk) may surface only when the
// buffer is flushed, and commit() does not report a failed flush on every Qt
// version. On failure the old file is left untouched.
inline bool commitCompletely(QSaveFile &file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Replaces the file at `path` with `bytes` as a whole through a QSaveFile. On
// failure the old file is left untouched and, when `error` is given, it gets
// the device's error text.
inline bool saveCompletely(const QString &path, const QByteArray &bytes, QString *error = nullptr)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && commitCompletely(file))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// Puts the complete file at `from` in place of `to` in one step (both in one
// folder); a file at `to` stays as it was when this fails.
inline bool replaceFileWith(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
