#pragma once

// Tone-editor settings for editor tests: an enabled instance in a temporary
// folder, the program-wide one for the fixture's life (the one before comes
// back afterwards). Every category's preset and user name list is named
// there: at first missing; writeSmallLists() gives every category a few
// names, and each list can be written (LF or CR LF ended) or made missing
// again on its own.

#include "pscategoryinfo.h"
#include "toneeditorsettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace tedtest {

enum class LineEnd { Lf, CrLf };

class ListSettings
{
public:
    using Category = kez::dman::sysex::PS::Category;
    using ToneEditorSettings = kez::ted::data::ToneEditorSettings;

    ListSettings()
        : m_kept(kez::ted::data::g_toneEditorSettings)
    {
        QFile ini(m_dir.filePath(QStringLiteral("toneeditor.ini")));
        if (!m_dir.isValid() || !ini.open(QIODevice::WriteOnly))
            return;
        ini.close();
        m_settings = ToneEditorSettings::createInstance(ini.fileName());
        for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
            if (info.name.isEmpty())
                continue;
            m_settings->cache[ToneEditorSettings::categoryKey(info.category, ToneEditorSettings::PresetList)] =
                presetListPath(info.category);
            m_settings->cache[ToneEditorSettings::categoryKey(info.category, ToneEditorSettings::UserList)] =
                userListPath(info.category);
        }
    }
    ~ListSettings() { kez::ted::data::g_toneEditorSettings = m_kept; }
    ListSettings(const ListSettings &) = delete;
    ListSettings &operator=(const ListSettings &) = delete;

    bool isValid() const { return m_settings != nullptr; }
    ToneEditorSettings *settings() const { return m_settings; }

    QString presetListPath(Category category) const { return listPath(category, QStringLiteral("Preset")); }
    QString userListPath(Category category) const { return listPath(category, QStringLiteral("User")); }

    // The names a small list of the category holds: "<Category> 001" onwards,
    // user lists "<Category> User 1" onwards.
    static QStringList smallPresetNames(Category category, int count = 3)
    {
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names << QStringLiteral("%1 %2").arg(PsGetCategoryInfo(category).name).arg(i, 3, 10, QLatin1Char('0'));
        return names;
    }
    static QStringList smallUserNames(Category category, int count = 2)
    {
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names << QStringLiteral("%1 User %2").arg(PsGetCategoryInfo(category).name).arg(i);
        return names;
    }

    // Every named category's preset and user lists, with the small names.
    bool writeSmallLists(LineEnd end = LineEnd::Lf) const
    {
        for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
            if (!info.name.isEmpty()
                && !(writePresetList(info.category, smallPresetNames(info.category), end)
                     && writeUserList(info.category, smallUserNames(info.category), end)))
                return false;
        }
        return true;
    }
    bool writePresetList(Category category, const QStringList &names, LineEnd end = LineEnd::Lf) const
    {
        return write(presetListPath(category), names, end);
    }
    bool writeUserList(Category category, const QStringList &names, LineEnd end = LineEnd::Lf) const
    {
        return write(userListPath(category), names, end);
    }
    // The list stays named in the settings, but no file is there.
    bool removePresetList(Category category) const { return remove(presetListPath(category)); }
    bool removeUserList(Category category) const { return remove(userListPath(category)); }

private:
    QString listPath(Category category, const QString &kind) const
    {
        return m_dir.filePath(QStringLiteral("List/%1%2.lst").arg(PsGetCategoryInfo(category).name, kind));
    }
    static bool write(const QString &path, const QStringList &names, LineEnd end)
    {
        const QByteArray ending = end == LineEnd::CrLf ? QByteArray("\r\n") : QByteArray("\n");
        QByteArray bytes;
        for (const QString &name : names)
            bytes += name.toUtf8() + ending;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static bool remove(const QString &path) { return !QFile::exists(path) || QFile::remove(path); }

    QTemporaryDir m_dir;
    ToneEditorSettings *m_kept;
    ToneEditorSettings *m_settings = nullptr;
};

} // namespace tedtest
