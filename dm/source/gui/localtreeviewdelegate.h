#pragma once

#include <QStyledItemDelegate>

namespace kez::dman::gui {

// Renames a file of a PC file list when its edited name is committed. The
// extension stays: a name typed with another one, or none, gets the old one
// appended. Names that leave the folder, need cleaning or are taken change
// nothing. Its parent must be the LocalTreeView it edits.
class LocalTreeViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit LocalTreeViewDelegate(QObject *parent = nullptr);

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

Q_SIGNALS:
    // A file was renamed and its item shows the new name.
    void modelDataChanged() const;
};

} // namespace kez::dman::gui
