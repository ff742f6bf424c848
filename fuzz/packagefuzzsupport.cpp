#include "packagefuzzsupport.h"

#include "fuzzsupport.h"
#include "packagefile.h"

#include <QFile>

#include <zip.h>

#include <cstdlib>

namespace kez::fuzz {

using dman::file::PackageCategory;
using dman::file::PackageFile;

const QList<QPair<QString, QByteArray>> &packageSlotEntries()
{
    static const QList<QPair<QString, QByteArray>> entries = {
        {QStringLiteral("0.ZSY"), QByteArray(64, 's')},
        {QStringLiteral("1.ZSY"), QByteArray()},
        {QStringLiteral("0.ZDR"), QByteArray(16, 'd')},
    };
    return entries;
}

bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto &[name, data] : entries) {
        const zip_fileinfo info{};
        ok = ok
             && zipOpenNewFileInZip(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                                    nullptr, 0, 0)
                    == ZIP_OK
             && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK
             && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

namespace {

bool sameSlots(const PackageCategory &a, const PackageCategory &b)
{
    if (a.key != b.key || a.elements.size() != b.elements.size())
        return false;
    for (int i = 0; i < a.elements.size(); ++i) {
        if (a.elements[i].displayName != b.elements[i].displayName
            || a.elements[i].entryName.isEmpty() != b.elements[i].entryName.isEmpty())
            return false;
    }
    return true;
}

} // namespace

void exercisePackage(const QString &path)
{
    PackageFile package;
    if (!package.load(path))
        return;
    package.updateElementSizes();
    (void)package.isEmpty();
    const auto categories = package.categories();
    for (const PackageCategory &category : categories) {
        for (int i = 0; i <= category.elements.size(); ++i) {
            QByteArray data;
            (void)package.elementName(category.key, i);
            (void)package.readElementData(category.key, i, data);
        }
    }

    const QString savedPath = scratchPath(QStringLiteral("saved.pkg"));
    QFile::remove(savedPath);
    if (!package.save(savedPath))
        return;
    PackageFile saved;
    if (!saved.load(savedPath) || saved.modelName() != package.modelName())
        abort();
    const auto savedCategories = saved.categories();
    if (savedCategories.keys() != categories.keys())
        abort();
    for (const PackageCategory &category : categories) {
        if (!sameSlots(category, savedCategories.value(category.key)))
            abort();
    }
}

} // namespace kez::fuzz
