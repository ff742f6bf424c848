/*
 * Runs one package file through loading, the reading calls, saving and a second load. The process
 * aborts when the saved copy differs in model name, category keys or slots. A file that fails to
 * load or to save just ends the run. So only a save that succeeds has to give the package back.
 */
#include "packagefuzzsupport.h"

#include "fuzzsupport.h"
#include "packagefile.h"

#include <QFile>

#include <cstdlib>

namespace kez::fuzz {

using dman::file::PackageCategory;
using dman::file::PackageFile;

const QList<QPair<QByteArray, QByteArray>> &packageSlotEntries()
{
    static const QList<QPair<QByteArray, QByteArray>> entries = {
        {"0.ZSY", QByteArray(64, 's')},
        {"1.ZSY", QByteArray()},
        {"0.ZDR", QByteArray(16, 'd')},
    };
    return entries;
}

namespace {

bool sameSlots(const PackageCategory &a, const PackageCategory &b)
{
    if (a.key != b.key || a.elements.size() != b.elements.size())
        return false;
    for (int i = 0; i < a.elements.size(); ++i) {
        // An entry name only has to stay empty or stay filled, so a save may rename entries;
        // display names must match exactly.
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
        // Runs one index past the end on purpose: a category of 3 elements is asked for 0 to 3.
        for (int i = 0; i <= category.elements.size(); ++i) {
            QByteArray data;
            (void)package.elementName(category.key, i);
            (void)package.readElementData(category.key, i, data);
        }
    }

    const QString savedPath = scratchPath(QStringLiteral("saved.pkg"));
    // Removed first, so the load below cannot read what an earlier run left behind.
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
