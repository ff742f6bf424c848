#pragma once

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

// Puts the complete file at `from` in place of `to` in one step (both in one
// folder); a file at `to` stays as it was when this fails.
inline bool replaceFileWith(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
