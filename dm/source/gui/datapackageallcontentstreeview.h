#pragma once

#include <QStringList>
#include <QTreeView>
#include <QVariant>

class QStandardItem;
class QStandardItemModel;

namespace kez::dman::file {
class PackageFile;
}

namespace kez::dman::data {
class KeyboardInfo;
}

namespace kez::dman::gui {

// The read-only overview of the edited package: its model as the root, under
// it every category with data, and under each category the slots that hold
// data ("Area", "File Name"). Categories the user collapsed stay collapsed
// across refreshes; nothing can be dropped on the list.
class DataPackageAllContentsTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit DataPackageAllContentsTreeView(QWidget *parent = nullptr);

public Q_SLOTS:
    // Shows the package the variant holds; without one the list is emptied
    // and disabled. A package of an unknown model shows nothing but
    // "File Format Error" with the package's path.
    void reload(const QVariant &package);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;

private:
    void saveExpansion();
    void restoreExpansion();
    void appendCategories(QStandardItem *root, const file::PackageFile &package, const data::KeyboardInfo &model);

    QStandardItemModel *m_model = nullptr;
    bool m_rootExpanded = true;
    QStringList m_collapsedCategories;
};

} // namespace kez::dman::gui
