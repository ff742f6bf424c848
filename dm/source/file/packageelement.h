#pragma once

#include <QList>
#include <QString>

namespace kez::dman::file {

// One slot of a package: empty, stored in the package file (entryName set), or
// filled from a PC file (sourceFilePath set, inPackage false).
struct PackageElement
{
    QString sourceFilePath;
    bool inPackage = true;
    QString entryName;
    QString displayName; // the name of the file the data came from
    int size = -1;       // -1 while no size is known
};

// The slots of one data category; the list position is the slot index.
struct PackageCategory
{
    QString key;
    QList<PackageElement> elements;
};

} // namespace kez::dman::file
