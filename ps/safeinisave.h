#pragma once

#include <QSettings>
#include <QString>

#include <functional>

// Writes the INI file at `path` through QSettings: `write` sets values on a
// QSettings object that already holds every key of the current file. The file
// is replaced only once the new one is complete and reads back as written, for
// QSettings may leave a cut file behind on a full disk and still report
// success. False on any failure, the old file then being left as it was.
bool saveIniCompletely(const QString &path, const std::function<void(QSettings &)> &write);
