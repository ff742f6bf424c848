/*
 * Turns the bytes or the path of a data file into a checked file object. Both openDataFile()
 * overloads hand open() a small reader, parse or load. open() asks the category for a fresh
 * object, runs the reader on it and then checkDataFile(). The first code other than Success ends
 * the sequence, and the caller then gets null.
 */
#include "opendatafile.h"

#include "datacategories.h"
#include "fileresult.h"
#include "keyboardinfo.h"

#include <numeric>

namespace kez::dman::file {

namespace {

// The most data a file of the category may carry for the model; -1 for no
// limit. A backup holds the model's whole-memory blocks and nothing more.
qint64 dataSizeLimit(const data::KeyboardInfo &model, const data::DataCategory *category)
{
    if (qobject_cast<const data::AllDataCategory *>(category)) {
        const QList<int> sizes = model.allDataBlockSizes();
        return std::accumulate(sizes.cbegin(), sizes.cend(), qint64(0));
    }
    return model.maxFileDataSize(category);
}

// The checks after a successful parse or load.
int checkDataFile(const AbstractFile &file, const data::DataCategory *category, const QString &modelName)
{
    const data::KeyboardInfo *model = data::KeyboardInfo::find(modelName.trimmed());
    // Validation is judged before the model, so an invalid file that also comes with an unknown
    // model name reports InvalidContent, not OtherModel.
    if (!file.validate())
        return FileResult::InvalidContent;
    if (!model)
        return FileResult::OtherModel;
    const qint64 limit = dataSizeLimit(*model, category);
    // A limit of 0 or less switches the check off, so a backup for a model with an empty block
    // list, whose sum is 0, is not limited here.
    if (limit > 0 && file.data().size() > limit)
        return FileResult::TooLarge;
    return FileResult::Success;
}

template <class Source>
QSharedPointer<AbstractFile> open(const data::DataCategory *category, const QString &modelName,
                                  int *result, Source read)
{
    // Stays in force when the category is null or its newFile() gives null.
    int code = FileResult::InvalidContent;
    QSharedPointer<AbstractFile> file = category ? category->newFile() : nullptr;
    if (file) {
        code = read(*file);
        if (code == FileResult::Success)
            code = checkDataFile(*file, category, modelName);
    }
    if (result)
        *result = code;
    return code == FileResult::Success ? file : nullptr;
}

} // namespace

QSharedPointer<AbstractFile> openDataFile(const data::DataCategory *category, const QString &modelName,
                                          const QByteArray &bytes, int *result)
{
    return open(category, modelName, result, [&bytes](AbstractFile &file) { return file.parse(bytes); });
}

QSharedPointer<AbstractFile> openDataFile(const data::DataCategory *category, const QString &modelName,
                                          const QString &path, int *result)
{
    return open(category, modelName, result, [&path](AbstractFile &file) { return file.load(path); });
}

} // namespace kez::dman::file
