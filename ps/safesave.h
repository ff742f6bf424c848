#pragma once

#include <QSaveFile>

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
