/*
 * Names received data by model and date, supplies the folders it goes to and keeps asking for a
 * place until a save works. The date source and the save question are replaceable functions held
 * in static variables; while one is empty, the system clock or the file dialog is used.
 * saveReceivedData ties the save, the failure message and the question into one loop.
 */
#include "receiveddata.h"

#include "abstractfile.h"
#include "fileresult.h"
#include "fileutils.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace kez::dman::gui {

namespace {

DateSource &dateSource()
{
    // Made on first use and returned by reference, so that setDateSource can exchange the stored
    // function in place.
    static DateSource source;
    return source;
}

QString madeFolder(const QString &path)
{
    etc::makeDir(path);
    return path;
}

SavePathQuestion &savePathQuestion()
{
    static SavePathQuestion question;
    return question;
}

QString askSavePath(QWidget *parent, const QString &failedPath)
{
    const QFileInfo failed(failedPath);
    // Only the file name is kept, not the folder that failed. For "D:/x/QZ-N5_150428.ZSY" the
    // proposal is that name in the documents folder and the filter is "*.ZSY".
    const QString proposed = QDir(etc::myDocumentsPath()).filePath(failed.fileName());
    const QString filter = QStringLiteral("*.") + failed.suffix();
    const QString caption = QCoreApplication::translate("ReceivedData", "Save Received Data");
    const SavePathQuestion &question = savePathQuestion();
    return question ? etc::withFilterSuffix(question(parent, caption, proposed, filter), filter)
                    : etc::getSaveFileName(parent, caption, proposed, filter);
}

// Shown at once rather than queued: the question that follows must not come
// before the reason for it.
void showSaveFailure(int result, const QString &path)
{
    if (MessageDialog *dialog = MessageDialog::instance())
        dialog->show(messageForFileResult(result), QDir::toNativeSeparators(path));
}

} // namespace

DateSource setDateSource(DateSource source)
{
    return std::exchange(dateSource(), std::move(source));
}

QDate currentDate()
{
    const DateSource &source = dateSource();
    return source ? source() : QDate::currentDate();
}

QString mainDataPath()
{
    return madeFolder(etc::Settings::instance()->mainDataDirectory);
}

QString waveDataPath()
{
    return madeFolder(etc::Settings::instance()->waveDataDirectory);
}

QString modelDatedBaseName()
{
    // Without a model in use the name part is empty and the result starts with the underscore, as
    // in "_150428".
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    return modelDatedBaseName(model ? model->modelId() : QString());
}

QString modelDatedBaseName(const QString &modelName)
{
    return modelName.trimmed() + QLatin1Char('_') + currentDate().toString(QStringLiteral("yyMMdd"));
}

SavePathQuestion setSavePathQuestion(SavePathQuestion question)
{
    return std::exchange(savePathQuestion(), std::move(question));
}

QString saveReceivedData(QWidget *parent, const file::AbstractFile &file, const QString &path)
{
    QString target = path;
    int result = file.save(target);
    // Only a successful save or a confirmed discard leaves this loop.
    while (result != file::FileResult::Success) {
        showSaveFailure(result, target);
        do {
            // Proposes the name from the original `path`, not from the last attempt. Cancelling
            // and then declining to discard asks again without another save.
            target = askSavePath(parent, path);
            if (target.isEmpty() && MessageDialog::confirmDiscardReceivedData())
                return QString();
        } while (target.isEmpty());
        result = file.save(target);
    }
    return target;
}

} // namespace kez::dman::gui
