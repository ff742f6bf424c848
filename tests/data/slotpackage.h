#pragma once

#include "keyboardinfo.h"
#include "packagefile.h"
#include "testfiles.h"

#include <QDir>
#include <QList>
#include <QString>

// Packages saved by the package class for the tests of what reads them.

struct PackageSlot
{
    QString key;
    int index;
    QString fileName;
    QByteArray bytes;
};

// Saves a package of the model in use's capacities as `folder`/`name`, its
// slots filled from files written into `folder`/`name`.files; returns its path.
inline QString writeSlotPackage(const QString &folder, const QString &name, const QList<PackageSlot> &filled,
                                const QString &model = QStringLiteral("QZ-N5   "))
{
    const QDir dir(folder);
    kez::dman::file::PackageFile package =
        kez::dman::file::PackageFile::create(kez::dman::data::currentKeyboardInfo()->categoryCapacities(), model);
    dir.mkpath(name + ".files");
    for (const PackageSlot &slot : filled) {
        const QString source = dir.filePath(name + ".files/" + slot.fileName);
        writeBytes(source, slot.bytes);
        package.setElementFile(slot.key, slot.index, source);
    }
    if (!package.save(dir.filePath(name)))
        qWarning("package %s not saved", qPrintable(name));
    return dir.filePath(name);
}
