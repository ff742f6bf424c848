/*
 * Commits an edited name by renaming the file on disk first and changing the model only when that
 * succeeded, so a refused rename leaves the item with its old name.
 */
#include "localtreeviewdelegate.h"

#include "fileutils.h"
#include "localtreeview.h"

#include <QFileInfo>
#include <QLineEdit>

namespace kez::dman::gui {

LocalTreeViewDelegate::LocalTreeViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void LocalTreeViewDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    auto *lineEdit = qobject_cast<QLineEdit *>(editor);
    const auto *view = qobject_cast<const LocalTreeView *>(parent());
    if (!lineEdit || !view)
        return;
    const QString oldName = index.data().toString();
    const QString oldSuffix = QFileInfo(oldName).suffix();
    QString newName = lineEdit->text();
    // The suffix check ignores case: for SONG.MID, tune.mid stays as typed, tune becomes tune.MID
    // and tune.txt becomes tune.txt.MID.
    if (QFileInfo(newName).suffix().compare(oldSuffix, Qt::CaseInsensitive) != 0)
        newName += QLatin1Char('.') + oldSuffix;
    if (newName == oldName)
        return;
    const QDir folder = view->rootDirectory();
    const QFileInfo newFile(folder.absoluteFilePath(newName));
    // A name with separators or ".." parts would move the file elsewhere.
    if (newFile.fileName() != newName
        || QDir::cleanPath(newFile.absolutePath()) != QDir::cleanPath(folder.absolutePath()))
        return;
    if (!etc::renameFile(folder.absoluteFilePath(oldName), newFile.absoluteFilePath()))
        return;
    // The base class copies the editor's text into the model, so the completed name must be put
    // there first.
    lineEdit->setText(newName);
    QStyledItemDelegate::setModelData(editor, model, index);
    emit modelDataChanged();
}

} // namespace kez::dman::gui
