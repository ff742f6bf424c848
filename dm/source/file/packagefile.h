#pragma once

#include "packageelement.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kez::dman::etc {
class ZipReader;
}

namespace kez::dman::file {

// The suffix of package files, as written; read in any case.
inline constexpr QLatin1String PackageSuffix(".ZPK");

// A package in memory: numbered slots per data category of the model it was
// made for, the package file it was loaded from and the model name. On disk it
// is a zip archive whose first entry "package.dat" indexes the slots and whose
// other entries hold the slots' data files. Used from one thread at a time.
class PackageFile
{
public:
    // A new package with the given number of empty slots per category key
    // (counts of 0 or less are skipped; a repeated key replaces the earlier).
    static PackageFile create(const QList<QPair<QString, int>> &capacities, const QString &modelName);

    // Reads the index of the package at `path`; false (categories and model
    // name unchanged) when it is no package or its header is wrong.
    bool load(const QString &path);
    // Writes the package to `path`. The archive is built beside the target,
    // one entry at a time, and replaces it only when complete: false, with any
    // existing file kept, when a slot named by the index cannot be read or
    // written or the archive cannot be finished. Each slot's entry is named
    // "<slot>.<suffix>", or "<slot>_<n>.<suffix>" where another category's
    // slot took that name. The object itself does not change.
    bool save(const QString &path) const;
    // Sets the size of every slot stored in the package from the archive at
    // filePath(); true only when every slot's entry was found.
    bool updateElementSizes();

    // The category of `key` inside this object, or null; valid until the
    // categories change next.
    PackageCategory *findCategory(const QString &key);
    // No slot holds data of a known size.
    bool isEmpty() const;
    // The slot's display name (stored slot) or source path (PC file).
    QString elementName(const QString &key, int index) const;
    // The slot's data: 0 with `data` set; 1 for an empty slot (data untouched);
    // 2 when the package cannot give the entry. A PC file that cannot be read
    // gives empty data and 0.
    int readElementData(const QString &key, int index, QByteArray &data) const;
    // The same, with the package file already open in `archive`: for reading
    // many slots, each without opening and searching the archive again.
    int readElementData(const QString &key, int index, QByteArray &data, etc::ZipReader &archive) const;
    // Puts the PC file at `path` into the slot; a path that names no file
    // empties the slot. A missing category is created when the file exists.
    void setElementFile(const QString &key, int index, const QString &path);
    // Empties every PC-file slot whose file no longer exists.
    void removeMissingSources();
    // Whether the package's model name, trimmed, is `name` trimmed.
    bool isModel(const QString &name) const;

    QMap<QString, PackageCategory> categories() const { return m_categories; }
    QString filePath() const { return m_filePath; }
    QString modelName() const { return m_modelName; }

    // The largest index accepted when loading; a real one is a few kilobytes.
    static constexpr qint64 MaxIndexSize = 1024 * 1024;

private:
    // Entry names of a saved package per category key, one per slot (empty
    // for a slot without data).
    using EntryNames = QMap<QString, QStringList>;

    PackageElement element(const QString &key, int index) const;
    EntryNames savedEntryNames() const;
    QByteArray indexText(const EntryNames &names) const;
    // Writes the whole archive at `archivePath`, holding one slot's data at a
    // time; false when a slot cannot be read or written.
    bool writeArchive(const QString &archivePath) const;

    QMap<QString, PackageCategory> m_categories;
    QString m_filePath;
    QString m_modelName;
};

} // namespace kez::dman::file

Q_DECLARE_METATYPE(kez::dman::file::PackageFile)
