#pragma once

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

// The contents of the program's settings file in the test's private settings
// folder; empty while it does not exist.
inline QByteArray settingsFileContents()
{
    QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                    {QStringLiteral("settings.ini")}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext())
        return QByteArray();
    QFile file(it.next());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the settings were written since `marker` was put into a member that
// save() writes (save() writes every key).
inline bool settingsSavedWith(const QString &marker)
{
    return settingsFileContents().contains(marker.toUtf8());
}
