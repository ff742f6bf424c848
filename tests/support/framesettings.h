#pragma once

// The tone-editor settings an editor frame of one category reads, in a
// temporary folder: the set folder "Data", the name lists "List/Preset.lst"
// and "List/User.lst", and the entry counts of both sides. The instance made
// by create() becomes the program-wide one.

#include "psdatacontainer.h"
#include "pstypes.h"
#include "toneeditorsettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>

namespace tedtest {

struct FrameSettings
{
    using Category = kez::dman::sysex::PS::Category;
    using ToneEditorSettings = kez::ted::data::ToneEditorSettings;

    explicit FrameSettings(Category frameCategory = kez::dman::sysex::PS::Drawbar)
        : category(frameCategory)
    {
    }

    Category category;
    QTemporaryDir dir;
    ToneEditorSettings *settings = nullptr;

    // Folder and lists of the category, with these entry counts.
    bool create(const QVariant &presetCount = 2, const QVariant &userCount = 2)
    {
        if (!createWithDefaultCounts())
            return false;
        set(ToneEditorSettings::PresetNumber, presetCount);
        set(ToneEditorSettings::UserNumber, userCount);
        return true;
    }
    // Folder and lists of the category; the entry counts stay the settings'
    // defaults, the category's slot counts.
    bool createWithDefaultCounts()
    {
        if (!dir.isValid())
            return false;
        QFile ini(path(QStringLiteral("te.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.close();
        settings = ToneEditorSettings::createInstance(ini.fileName());
        set(ToneEditorSettings::Directory, folder());
        set(ToneEditorSettings::PresetList, presetList());
        set(ToneEditorSettings::UserList, userList());
        return true;
    }
    void set(int item, const QVariant &value)
    {
        settings->cache[ToneEditorSettings::categoryKey(category, item)] = value;
    }
    QVariant value(int item) const { return settings->cache.value(ToneEditorSettings::categoryKey(category, item)); }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    QString folder() const { return path(QStringLiteral("Data")); }
    QString presetList() const { return path(QStringLiteral("List/Preset.lst")); }
    QString userList() const { return path(QStringLiteral("List/User.lst")); }
    // "<name>.<category in lower case>" in the set folder.
    QString setFile(const QString &name) const
    {
        return folder() + QLatin1Char('/') + kez::ted::data::PsDataContainer::fileName(category, name);
    }

    // Writes a file, creating its folder.
    static bool write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    // A set file of the name holding the (path, text) values, one line each.
    bool writeSet(const QString &name, const kez::ted::data::PsDataContainer::ValueMap &values) const
    {
        QByteArray bytes;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            bytes += (it.key() + QLatin1Char('\t') + it.value() + QLatin1Char('\n')).toUtf8();
        return write(setFile(name), bytes);
    }
};

} // namespace tedtest
