#pragma once

// Saves a picture of a widget as "<name>.png" beside the test binary, where a
// developer looks at it after a run. Returns the file's path; empty when it
// could not be written.

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace tedtest {

inline QString saveGrab(QWidget &widget, const QString &name)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".png"));
    return widget.grab().save(path) ? path : QString();
}

} // namespace tedtest
