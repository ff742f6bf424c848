/*
 * Rebuilds a two-column tree from a package carried in a QVariant. reload() notes which nodes are
 * collapsed, clears the model, looks up the keyboard model by the package's model name, appends
 * categories and slots, and puts the expansion back. That order is needed because clearing the
 * model discards the view's expansion state, and restoring it needs the new rows in place.
 * Collapsed categories are remembered by display name, since model indexes do not survive the
 * rebuild.
 */
#include "datapackageallcontentstreeview.h"

#include "datacategory.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "packagefile.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardItemModel>

namespace kez::dman::gui {

namespace {

constexpr int PackageIconSide = 26;

// A slot shows when it holds data: stored in the package, or taken from a PC
// file that is still there.
bool holdsData(const file::PackageElement &slot)
{
    // A size of 0 still counts as data; only a negative size marks a slot as empty. The file
    // system is asked only about slots that are not stored in the package.
    return slot.size >= 0 && (slot.inPackage || QFileInfo(slot.sourceFilePath).isFile());
}

QStandardItem *packageReadOnlyItem(const QIcon &icon = {}, const QString &text = {})
{
    auto *item = new QStandardItem(icon, text);
    item->setEditable(false);
    return item;
}

} // namespace

DataPackageAllContentsTreeView::DataPackageAllContentsTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    header()->setSectionsMovable(false);
    setIconSize(QSize(PackageIconSide, PackageIconSide));
}

void DataPackageAllContentsTreeView::reload(const QVariant &value)
{
    // A default-constructed QVariant fails this test, so sending one is the way to empty the list.
    if (!value.canConvert<file::PackageFile>()) {
        m_model->clear();
        setEnabled(false);
        return;
    }
    const file::PackageFile package = value.value<file::PackageFile>();
    saveExpansion();
    m_model->clear();
    setEnabled(true);
    const data::KeyboardInfo *model = data::KeyboardInfo::find(package.modelName());
    if (!model) {
        MessageDialog::request(MessageId::FileFormatError, package.filePath());
        return;
    }
    QStandardItem *root = packageReadOnlyItem(QIcon(model->keyboardImagePath()), package.modelName().trimmed());
    // The subtree is complete before it enters the model, so the view handles one insertion
    // instead of one per row.
    appendCategories(root, package, *model);
    m_model->insertRow(0, {root, packageReadOnlyItem()});
    // clear() also removed the columns and their labels, so the labels and the resize modes that
    // depend on those columns are set again on each refresh.
    m_model->setHorizontalHeaderLabels({tr("Area"), tr("File Name")});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    restoreExpansion();
}

// Categories in the model's table order; one appears only with its first
// slot that holds data.
void DataPackageAllContentsTreeView::appendCategories(QStandardItem *root, const file::PackageFile &package,
                                                      const data::KeyboardInfo &model)
{
    const QMap<QString, file::PackageCategory> categories = package.categories();
    for (const data::CategoryAreaRange &row : model.categoryTable()) {
        const data::DataCategory *category = row.category;
        if (!category || !categories.contains(category->keyName()))
            continue;
        const QList<file::PackageElement> elements = categories.value(category->keyName()).elements;
        QStandardItem *categoryItem = nullptr;
        for (int i = 0; i < elements.size(); ++i) {
            if (!holdsData(elements.at(i)))
                continue;
            if (!categoryItem) {
                categoryItem = packageReadOnlyItem({}, category->displayName());
                root->appendRow({categoryItem, packageReadOnlyItem()});
            }
            // The area name is looked up by the slot's position i, not by the row it lands on:
            // with data in slots 0 and 2 only, the two rows carry the names of areas 0 and 2.
            categoryItem->appendRow(
                {packageReadOnlyItem({}, model.areaName(category->categoryNumber(), data::UserAreaKind, i)),
                 packageReadOnlyItem(category->icon24(), elements.at(i).displayName)});
        }
    }
}

void DataPackageAllContentsTreeView::saveExpansion()
{
    m_collapsedCategories.clear();
    const QModelIndex root = m_model->index(0, 0);
    // Before the first fill there is no root; it then counts as expanded, and the loop below finds
    // no rows, so a first package opens fully expanded.
    m_rootExpanded = !root.isValid() || isExpanded(root);
    for (int row = 0; row < m_model->rowCount(root); ++row) {
        const QModelIndex category = m_model->index(row, 0, root);
        if (!isExpanded(category))
            m_collapsedCategories.append(category.data().toString());
    }
}

// A category seen for the first time opens expanded.
void DataPackageAllContentsTreeView::restoreExpansion()
{
    const QModelIndex root = m_model->index(0, 0);
    setExpanded(root, m_rootExpanded);
    for (int row = 0; row < m_model->rowCount(root); ++row) {
        const QModelIndex category = m_model->index(row, 0, root);
        setExpanded(category, !m_collapsedCategories.contains(category.data().toString()));
    }
}

void DataPackageAllContentsTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepting the entry keeps the move events coming to this view, where dragMoveEvent() refuses
    // every position.
    event->accept();
}

void DataPackageAllContentsTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore();
}

void DataPackageAllContentsTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->ignore();
}

} // namespace kez::dman::gui
