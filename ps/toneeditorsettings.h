#pragma once

#include "pstypes.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace kez::ted::data {

// The tone editor's own settings: a key/value cache that its users read and
// write directly, kept in two INI files, "<base>.ini" (per-category folders,
// list paths and slot counts) and "<base>.user.ini" (editor-wide keys and the
// per-category source-output switches). A disabled instance has no files.
class ToneEditorSettings
{
public:
    // Per-category items; their key is made by categoryKey().
    enum Item {
        Directory = 0,
        PresetList = 1,
        UserList = 2,
        PresetNumber = 3,
        UserNumber = 4,
        GenerateSource = 5,
        ConstPresetData = 6
    };

    // Enabled: derives both file paths from `path`, then loads and saves, so
    // both files hold every key afterwards. Disabled: no paths, no files.
    ToneEditorSettings(const QString &path, bool enabled);

    // Reads every known key into the cache, the default where a file lacks it.
    void load();
    // Writes every known key from the cache to its file. Each file is replaced
    // only once its new content is complete; false when a file could not be
    // written, which then keeps its old content. A disabled instance writes
    // nothing and succeeds.
    bool save();

    const QString &iniPath() const { return m_iniPath; }
    const QString &userIniPath() const { return m_userIniPath; }
    bool isEnabled() const { return m_enabled; }

    // The value a key has when no file gives one; invalid for an unknown key.
    static QVariant defaultValue(const QString &key);

    // "<display name>_<item name>"; an unknown item gives "<display name>_".
    static QString categoryKey(kez::dman::sysex::PS::Category category, int item);

    // Creates an enabled instance for `path` and makes it the global instance.
    // An instance made by an earlier call is destroyed.
    static ToneEditorSettings *createInstance(const QString &path);

    // Read with operator[], which adds a missing key as an invalid value.
    QHash<QString, QVariant> cache;

private:
    void derivePaths(const QString &path);

    QString m_iniPath;
    QString m_userIniPath;
    bool m_enabled = false;
};

// The process-wide instance the editors use; null until the program sets it.
extern ToneEditorSettings *g_toneEditorSettings;

} // namespace kez::ted::data
