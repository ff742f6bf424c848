/*
 * Keeps the editor's settings in a cache that is filled from two INI files and written back to
 * them. One table of known keys drives loading, saving and the lookup of defaults, and tells which
 * file a key belongs to. Construction settles the paths first, then loads, then saves, so that
 * missing keys are added to the files with their defaults. Changes made in the cache reach the
 * disk only through save().
 */
#include "toneeditorsettings.h"

#include "pscategoryinfo.h"
#include "safeinisave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

using namespace kez::dman::sysex;

namespace kez::ted::data {

// Does not own the object; createInstance() points it at the instance it holds.
ToneEditorSettings *g_toneEditorSettings = nullptr;

namespace {

// Folder of the value lists and name lists, relative to the current folder.
const QString kListFolder = QStringLiteral("List/");

// Indexed by ToneEditorSettings::Item, so the order must match that enum.
constexpr const char *kItemNames[] = {
    "Directory", "PresetList", "UserList", "PresetNumber",
    "UserNumber", "GenerateSource", "ConstPresetData",
};

// One known key; `userFile` chooses the ".user.ini" file over the main one.
struct KeyDefault
{
    QString key;
    QVariant defaultValue;
    bool userFile;
    int maximum = -1; // slot counts: the category's real count; -1 for other keys
};

// A slot count read from a file, as a list pads to it: a value that is not an
// unsigned number gives the default, one above the real count the real count.
QVariant boundedCount(const QVariant &value, const KeyDefault &entry)
{
    // With a real count of 100, "250" gives 100, while "abc" or an empty text gives the default.
    bool ok = false;
    const uint count = value.toUInt(&ok);
    if (!ok)
        return entry.defaultValue;
    return int(qMin(count, uint(entry.maximum)));
}

// Every key with its default and file, in the order load() and save() use.
QList<KeyDefault> knownKeys()
{
    QList<KeyDefault> keys = {
        {QStringLiteral("SourceOutputPath"), QStringLiteral("Source"), true},
        {QStringLiteral("LfoWaveListPath"), kListFolder + QStringLiteral("lfowave.lst"), true},
        {QStringLiteral("TableListPath"), kListFolder + QStringLiteral("table.lst"), true},
        {QStringLiteral("FilterTableListPath"), kListFolder + QStringLiteral("filter_table.lst"), true},
        {QStringLiteral("DspListPath"), kListFolder + QStringLiteral("DSP/dsp.lst"), true},
        {QStringLiteral("MidiInDevice"), QString(), true},
        {QStringLiteral("MidiOutDevice"), QString(), true},
        {QStringLiteral("ToneSyncPart"), 0, true},
        {QStringLiteral("MidiThru"), QString(), true},
        {QStringLiteral("LogSentMidiMessages"), QString(), true},
    };
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        // Captures `info` by reference, so it may be used only within this pass of the loop.
        auto key = [&info](ToneEditorSettings::Item item) {
            return ToneEditorSettings::categoryKey(info.category, item);
        };
        keys.append({key(ToneEditorSettings::Directory), QStringLiteral("Data"), false});
        keys.append({key(ToneEditorSettings::PresetList),
                     kListFolder + QStringLiteral("Preset") + info.name + QStringLiteral(".lst"), false});
        keys.append({key(ToneEditorSettings::UserList),
                     kListFolder + QStringLiteral("User") + info.name + QStringLiteral(".lst"), false});
        keys.append({key(ToneEditorSettings::PresetNumber), info.presetCount, false, info.presetCount});
        keys.append({key(ToneEditorSettings::UserNumber), info.userCount, false, info.userCount});
        keys.append({key(ToneEditorSettings::GenerateSource), true, true});
        keys.append({key(ToneEditorSettings::ConstPresetData), true, true});
    }
    return keys;
}

const QList<KeyDefault> &keyTable()
{
    // Built on first use and then shared, so the category infos are not needed during static
    // initialization.
    static const QList<KeyDefault> keys = knownKeys();
    return keys;
}

// Folder for the files when no file is named: beside the program, or the
// user's configuration folder when the program's folder is not writable.
QString defaultFolder()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (!programFolder.isEmpty() && QFileInfo(programFolder).isWritable())
        return programFolder;
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(configFolder);
    return configFolder;
}

} // namespace

ToneEditorSettings::ToneEditorSettings(const QString &path, bool enabled)
    : m_enabled(enabled)
{
    if (!m_enabled)
        return;
    derivePaths(path);
    // Loading must come first: saving an unfilled cache would overwrite the stored values with
    // empty texts.
    load();
    save();
}

void ToneEditorSettings::derivePaths(const QString &path)
{
    // A path counts only when it names an existing file; otherwise the names come from the
    // program.
    const QFileInfo named(path);
    if (!path.isEmpty() && named.isFile()) {
        // The main file keeps its full name, but baseName() stops at the first dot: "my.set.ini"
        // is paired with "my.user.ini".
        m_iniPath = named.absoluteFilePath();
        m_userIniPath = named.absolutePath() + QLatin1Char('/') + named.baseName()
            + QStringLiteral(".user.ini");
        return;
    }
    const QString baseName = QFileInfo(QCoreApplication::arguments().value(0)).baseName();
    const QString base = defaultFolder() + QLatin1Char('/') + baseName;
    m_iniPath = base + QStringLiteral(".ini");
    m_userIniPath = base + QStringLiteral(".user.ini");
}

void ToneEditorSettings::load()
{
    if (!m_enabled)
        return;
    // An unreadable or damaged file reads as empty: every key keeps its default.
    const QSettings main(m_iniPath, QSettings::IniFormat);
    const QSettings user(m_userIniPath, QSettings::IniFormat);
    for (const KeyDefault &entry : keyTable()) {
        const QSettings &file = entry.userFile ? user : main;
        const QVariant value = file.value(entry.key, entry.defaultValue);
        // Only slot counts have a maximum and get bounded; other values enter the cache as read.
        cache[entry.key] = entry.maximum < 0 ? value : boundedCount(value, entry);
    }
}

bool ToneEditorSettings::save()
{
    if (!m_enabled)
        return true;
    bool saved = true;
    // One pass per file, main file first; each pass writes just the keys that belong to its file.
    for (const bool userFile : {false, true}) {
        const auto writeKeys = [this, userFile](QSettings &file) {
            for (const KeyDefault &entry : keyTable()) {
                if (entry.userFile != userFile)
                    continue;
                // operator[] adds a key that is missing from the cache as an invalid value, which
                // the next line stores as an empty text.
                const QVariant &value = cache[entry.key];
                file.setValue(entry.key, value.isValid() ? value : QVariant(QString()));
            }
        };
        // The call stands before `&& saved`, so the second file is still written when the first
        // one failed.
        saved = saveIniCompletely(userFile ? m_userIniPath : m_iniPath, writeKeys) && saved;
    }
    return saved;
}

QVariant ToneEditorSettings::defaultValue(const QString &key)
{
    for (const KeyDefault &entry : keyTable()) {
        if (entry.key == key)
            return entry.defaultValue;
    }
    return {};
}

QString ToneEditorSettings::categoryKey(PS::Category category, int item)
{
    // `item` is a plain int, so it is checked before it indexes the name array.
    const bool known = item >= 0 && item < int(std::size(kItemNames));
    return PsGetCategoryInfo(category).name + QLatin1Char('_')
        + (known ? QLatin1String(kItemNames[item]) : QLatin1String());
}

ToneEditorSettings *ToneEditorSettings::createInstance(const QString &path)
{
    static std::unique_ptr<ToneEditorSettings> created;
    // The assignment destroys the previous instance, so pointers to it must not be used after this
    // call.
    created = std::make_unique<ToneEditorSettings>(path, true);
    g_toneEditorSettings = created.get();
    return g_toneEditorSettings;
}

} // namespace kez::ted::data
