/*
 * Builds a listing of memory areas from files in a local folder. The folder is read once, then
 * each area number is looked up by its file name, so an entry's position in the list equals its
 * area number. Without a category or model the list is empty.
 */
#include "remoteareaentry.h"

#include "datacategory.h"
#include "fileutils.h"
#include "keyboardinfo.h"

#include <QFile>
#include <QTextStream>

#include <limits>

namespace kez::dman::etc {

namespace {

RemoteAreaEntry readEntry(const QString &path)
{
    QFile file(path);
    QString name;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        name = QTextStream(&file).readLine();
    // A file that cannot be opened still counts as existing, with an empty name. The 64-bit size
    // is capped to fit the int field.
    return {true, name, int(qMin<qint64>(file.size(), std::numeric_limits<int>::max()))};
}

} // namespace

QList<RemoteAreaEntry> listRemoteDirAreas(const data::DataCategory *category)
{
    QList<RemoteAreaEntry> entries;
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    if (!category || !model)
        return entries;
    const QDir dir = makeDir(QStringLiteral("RemoteDir"));
    const QStringList names = dir.entryList(category->nameFilters(), QDir::Files, QDir::NoSort);
    // The first filter "*.ZSY" becomes ".ZSY", so area 0 is looked up as "0.ZSY".
    const QString extension = category->nameFilters().value(0).remove(QLatin1Char('*'));
    const int lastArea = model->lastArea(category);
    for (int area = 0; area <= lastArea; ++area) {
        const QString fileName = QString::number(area) + extension;
        if (names.contains(fileName))
            entries.append(readEntry(dir.filePath(fileName)));
        else
            entries.append({false, QString(), 0});
    }
    return entries;
}

} // namespace kez::dman::etc
