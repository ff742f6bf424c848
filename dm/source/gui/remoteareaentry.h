#pragma once

#include <QList>
#include <QString>

namespace kez::dman::data {
class DataCategory;
}

namespace kez::dman::etc {

// One memory area as a listing shows it: whether it holds data, its name and
// its size in bytes.
struct RemoteAreaEntry
{
    RemoteAreaEntry(bool exists, const QString &name, int size) : exists(exists), name(name), size(size) {}

    bool exists;
    QString name;
    int size;
};

// The folder "RemoteDir" of the working folder laid out like the instrument's
// areas of the category on the model in use: one entry per area number from
// 0 to the category's last area, taken from the file named by the number and
// the category's extension ("0.ZSY"): its first line as the name and its size.
// Creates the folder when it is missing.
QList<RemoteAreaEntry> listRemoteDirAreas(const data::DataCategory *category);

} // namespace kez::dman::etc
