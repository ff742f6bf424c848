#pragma once

#include "detachabletabsettings.h"
#include "phraseconvertsetting.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QSettings;

namespace kez::dman::etc {

// The program's persistent preferences in one INI file of the user's
// configuration folder. Read the public members of instance(); to change a
// preference assign the member and call save(), which writes every key.
// Created by the first instance() call after the application object exists;
// used from the GUI thread only.
class Settings : public QObject
{
    Q_OBJECT
public:
    static Settings *instance();

    // Makes sure the folder exists, creating missing parents. True when it
    // exists afterwards.
    static bool makePath(const QString &path);

private:
    QSettings *m_settings = nullptr;

public:
    QString mainDataDirectory;
    QString waveDataDirectory;
    bool midiAutoSearch = true;
    QString midiIn;
    QString midiOut;
    bool logEnabled = false; // read from the file, never written to it
    QString defaultMainDataDirectory;
    QString defaultWaveDataDirectory;
    QString lastConnectedModel;
    uint lastConnectedRevision = 0;
    QString sdCardDirectory;
    QRect windowGeometry;
    PhraseConvertSetting phraseConvertSetting;

public Q_SLOTS:
    // Writes every preference except the log switch and the detachable tabs.
    // The file is replaced only once the new one is complete: false, with the
    // old file kept and saveFailed() emitted, when it cannot be written.
    bool save();
    // Reads every preference except the detachable tabs.
    void load();
    // Writes one tab's state (its geometry only when not maximised), like save().
    bool saveDetachableTabSettings(const DetachableTabSettings &tab);
    // Writes the states of several tabs at once, in one replacement of the file.
    bool saveDetachableTabSettings(const QList<DetachableTabSettings> &tabs);
    // Reads the state stored for `id` into `tab`; its id and maximised flag stay.
    void loadDetachableTabSettings(DetachableTabSettings &tab, const QString &id);

Q_SIGNALS:
    void loadedMainDataDirectory(const QString &path);
    void loadedWaveDataDirectory(const QString &path);
    void loadedLastConnectedModel(const QString &model);
    void loadedLastConnectedRevision(uint revision);
    void loadedSdCardDirectory(const QString &path);
    void loadedWindowGeometry(const QRect &geometry);
    // The settings file at `path` could not be written; it keeps its old content.
    void saveFailed(const QString &path);

private:
    Settings();
    void loadPhraseConvertSetting();
    void writeMembers(QSettings &file) const;
    void writePhraseConvertSetting(QSettings &file) const;
    bool saveFile(const std::function<void(QSettings &)> &write);
};

} // namespace kez::dman::etc
