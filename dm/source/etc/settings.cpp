/*
 * Keeps the preferences in public members, filled from an INI file by load() and written back by
 * save(). The constructor sets the default folders and window rectangle before calling load(),
 * which falls back on them. Reading goes through the long-lived m_settings, but writing goes
 * through saveFile(): it passes a callback that fills in the keys to saveIniCompletely(), then
 * syncs m_settings so later reads see the new content. Tab states take the same write path but are
 * kept by the caller, not in a member.
 */
#include "settings.h"

#include "fileutils.h"
#include "safeinisave.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMutex>
#include <QScreen>
#include <QSettings>

#include <array>

namespace kez::dman::etc {

namespace {

const QString Organization = QStringLiteral("VORNE/RUL/") + QStringLiteral("DadeDezozaN5");
const QString Application = QStringLiteral("settings");
constexpr int DefaultWidth = 800;
constexpr int DefaultHeight = 600;
constexpr uint MaxStart = 4;
constexpr uint MaxEnd = 2;

// Keys of group "PhraseConverterValidEvent", indexed by PhraseConvertSetting::Event.
constexpr std::array<const char *, PhraseConvertSetting::EventCount> EventKeys{
    "Note", "Bend", "Hold", "Soft", "Sostenuto", "Modulation", "Knob1", "Knob2", "Knob3", "Knob4",
};

// The default window rectangle, centred on the primary screen's free area.
QRect centredDefaultGeometry()
{
    QRect geometry(0, 0, DefaultWidth, DefaultHeight);
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return geometry;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return geometry;
    const QRect available = screen->availableGeometry();
    // QRect::right() is left + width - 1. On a free area of 1920 x 1040 at 0,0 the centre is (959,
    // 519), which puts the top left corner of the 800 x 600 window at (560, 220).
    geometry.moveCenter(QPoint((available.left() + available.right()) / 2,
                               (available.top() + available.bottom()) / 2));
    return geometry;
}

QString detachedKey(const QString &id)
{
    return id + QStringLiteral("-Detached");
}

QString geometryKey(const QString &id)
{
    return id + QStringLiteral("-Geometry");
}

// Reads one top-level key into its member, then announces the value.
template <typename T, typename Signal>
void loadTopLevel(QSettings &file, Settings *settings, const char *key, T &member,
                  const T &defaultValue, Signal loaded)
{
    // Callers may pass the member itself as its default: the default is copied into a QVariant
    // before the assignment, so a missing key keeps the current value.
    member = file.value(key, QVariant::fromValue(defaultValue)).template value<T>();
    emit (settings->*loaded)(member);
}

} // namespace

// The mutex guards only the creation, which happens once; the object is never deleted here. When
// another thread makes the first call, the object and its QSettings child are moved to the
// application's thread, where their queued slots then run.
Settings *Settings::instance()
{
    static QMutex mutex;
    static Settings *settings = nullptr;
    QMutexLocker locker(&mutex);
    if (!settings) {
        settings = new Settings;
        if (QCoreApplication *app = QCoreApplication::instance())
            settings->moveToThread(app->thread());
    }
    return settings;
}

bool Settings::makePath(const QString &path)
{
    if (QDir(path).exists())
        return true;
    return QDir().mkpath(path);
}

Settings::Settings()
    : m_settings(new QSettings(QSettings::IniFormat, QSettings::UserScope, Organization, Application, this))
{
    phraseConvertSetting.validEvents.clear();
    const QDir documents(myDocumentsPath());
    defaultMainDataDirectory = documents.absoluteFilePath(Organization + QStringLiteral("/UserData"));
    defaultWaveDataDirectory = documents.absoluteFilePath(Organization + QStringLiteral("/WaveData"));
    windowGeometry = centredDefaultGeometry();
    // Nobody can be connected yet, so the loaded signals of this first load reach no one; users
    // read the members or call load() again after connecting.
    load();
}

void Settings::load()
{
    QSettings &file = *m_settings;
    loadTopLevel(file, this, "MainDataDirectory", mainDataDirectory, defaultMainDataDirectory,
                 &Settings::loadedMainDataDirectory);
    loadTopLevel(file, this, "WaveDataDirectory", waveDataDirectory, defaultWaveDataDirectory,
                 &Settings::loadedWaveDataDirectory);
    loadTopLevel(file, this, "LastConnectedModel", lastConnectedModel, lastConnectedModel,
                 &Settings::loadedLastConnectedModel);
    loadTopLevel(file, this, "LastConnectedRevision", lastConnectedRevision, lastConnectedRevision,
                 &Settings::loadedLastConnectedRevision);
    loadTopLevel(file, this, "SdCardDirectory", sdCardDirectory, sdCardDirectory,
                 &Settings::loadedSdCardDirectory);
    loadTopLevel(file, this, "WindowGeometry", windowGeometry, windowGeometry,
                 &Settings::loadedWindowGeometry);

    // Groups nest: without the endGroup() below, the phrase keys would be looked up under
    // "Midi/PhraseConverter".
    m_settings->beginGroup("Midi");
    // Unlike the window geometry or the card folder, a key missing here resets its member to a
    // fixed default, also on a later reload.
    midiAutoSearch = m_settings->value("AutoSearch", true).toBool();
    midiIn = m_settings->value("In", QString()).toString();
    midiOut = m_settings->value("Out", QString()).toString();
    logEnabled = m_settings->value("LogEnabled", false).toBool();
    m_settings->endGroup();

    loadPhraseConvertSetting();
}

void Settings::loadPhraseConvertSetting()
{
    PhraseConvertSetting &phrase = phraseConvertSetting;
    m_settings->beginGroup("PhraseConverter");
    phrase.channel = m_settings->value("Channel", 0u).toUInt();
    // A stored 9 is lowered to 4, the highest start code; text that is no number reads as 0.
    phrase.start = qMin(m_settings->value("Start", 1u).toUInt(), MaxStart);
    phrase.end = qMin(m_settings->value("End", 2u).toUInt(), MaxEnd);
    m_settings->endGroup();

    m_settings->beginGroup("PhraseConverterValidEvent");
    phrase.validEvents.clear();
    for (int event = 0; event < PhraseConvertSetting::EventCount; ++event) {
        // A missing key counts as true, so a new settings file keeps all ten kinds.
        if (m_settings->value(EventKeys[event], true).toBool())
            phrase.validEvents.insert(PhraseConvertSetting::Event(event));
    }
    m_settings->endGroup();
}

bool Settings::save()
{
    return saveFile([this](QSettings &file) { writeMembers(file); });
}

// Works on the QSettings it is given, not on m_settings, so a failed save leaves no unsaved values
// in the object that later reads use.
void Settings::writeMembers(QSettings &file) const
{
    file.setValue("MainDataDirectory", mainDataDirectory);
    file.setValue("WaveDataDirectory", waveDataDirectory);
    file.setValue("LastConnectedModel", lastConnectedModel);
    file.setValue("LastConnectedRevision", lastConnectedRevision);
    file.setValue("SdCardDirectory", sdCardDirectory);
    file.setValue("WindowGeometry", windowGeometry);

    // "LogEnabled" is left alone: only an edit of the file switches the log on.
    file.beginGroup("Midi");
    file.setValue("AutoSearch", midiAutoSearch);
    file.setValue("In", midiIn);
    file.setValue("Out", midiOut);
    file.endGroup();

    writePhraseConvertSetting(file);
}

void Settings::writePhraseConvertSetting(QSettings &file) const
{
    const PhraseConvertSetting &phrase = phraseConvertSetting;
    file.beginGroup("PhraseConverter");
    file.setValue("Channel", phrase.channel);
    file.setValue("Start", phrase.start);
    file.setValue("End", phrase.end);
    file.endGroup();

    file.beginGroup("PhraseConverterValidEvent");
    // Excluded kinds are written as false rather than left out, since an absent key reads back as
    // true.
    for (int event = 0; event < PhraseConvertSetting::EventCount; ++event)
        file.setValue(EventKeys[event], phrase.validEvents.contains(PhraseConvertSetting::Event(event)));
    file.endGroup();
}

bool Settings::saveDetachableTabSettings(const DetachableTabSettings &tab)
{
    return saveDetachableTabSettings(QList<DetachableTabSettings>{tab});
}

// One replacement of the file for all the tabs: the main window saves some
// fifty of them when it closes.
bool Settings::saveDetachableTabSettings(const QList<DetachableTabSettings> &tabs)
{
    return saveFile([&tabs](QSettings &file) {
        file.beginGroup("DetachableTab");
        for (const DetachableTabSettings &tab : tabs) {
            file.setValue(detachedKey(tab.id), tab.detached);
            if (!tab.maximized)
                file.setValue(geometryKey(tab.id), tab.geometry);
        }
        file.endGroup();
    });
}

bool Settings::saveFile(const std::function<void(QSettings &)> &write)
{
    const QString path = m_settings->fileName();
    // On failure the members keep their new values although the file has the old ones; a later
    // save() tries them again.
    if (!saveIniCompletely(path, write)) {
        emit saveFailed(path);
        return false;
    }
    m_settings->sync(); // takes in the new file
    return true;
}

void Settings::loadDetachableTabSettings(DetachableTabSettings &tab, const QString &id)
{
    m_settings->beginGroup("DetachableTab");
    tab.detached = m_settings->value(detachedKey(id), false).toBool();
    // A tab never stored gets a null rectangle, which the caller can tell from a real geometry.
    tab.geometry = m_settings->value(geometryKey(id), QRect()).toRect();
    m_settings->endGroup();
}

} // namespace kez::dman::etc
