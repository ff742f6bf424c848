#pragma once

#include "abstractfile.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

namespace kez::dman::data {
class DataCategory;
}

namespace kez::dman::file {

// Opens a data file of `category` meant for the model `modelName` (its model id,
// trimmed before use): a file object of the category's class parsed from
// `bytes`, converted where its class converts, validated against the model in
// use and checked against the model's size limit. `*result` receives the file
// result code; the object comes back only on 0. Codes: 1 unreadable path,
// 3 invalid or of another layout, 4 a model name without a description,
// 5 more data than the model takes in one file.
QSharedPointer<AbstractFile> openDataFile(const data::DataCategory *category, const QString &modelName,
                                          const QByteArray &bytes, int *result);
// The same for a file on disk.
QSharedPointer<AbstractFile> openDataFile(const data::DataCategory *category, const QString &modelName,
                                          const QString &path, int *result);

} // namespace kez::dman::file
