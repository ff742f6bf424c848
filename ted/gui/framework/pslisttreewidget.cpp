/*
 * Lists names beside their row numbers, marks unsaved entries and hides those that do not match a
 * filter. setPsNames() rebuilds the rows and takes their states from the map; setItemStateByName()
 * changes them later through the same setItemState(). That method stores the state in the item's
 * data and colours the row, and itemState() reads the data, not the colour.
 */
#include "pslisttreewidget.h"

#include <QHeaderView>

namespace kez::ted::gui {

namespace {

constexpr int TreeNumberColumn = 0;
constexpr int TreeNameColumn = 1;
constexpr int StateRole = Qt::UserRole;

} // namespace

PsListTreeWidget::PsListTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    header()->setSectionsMovable(false);
}

void PsListTreeWidget::setPsNames(const QStringList &names, const ItemStates &states)
{
    setUpdatesEnabled(false);
    clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(names.size());
    for (int row = 0; row < names.size(); ++row) {
        auto *item = new QTreeWidgetItem;
        item->setTextAlignment(TreeNumberColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(TreeNumberColumn, QString::number(row));
        item->setText(TreeNameColumn, names.at(row));
        const auto state = states.constFind(names.at(row));
        if (state != states.cend())
            setItemState(item, *state);
        items.append(item);
    }
    addTopLevelItems(items);

    // Room for the widest number and one more digit.
    const int digits = int(QString::number(names.size()).size());
    header()->setSectionResizeMode(TreeNumberColumn, QHeaderView::Fixed);
    // With 128 names the count has 3 digits, so the column is 4 digits wide; an empty list still
    // gets 2.
    header()->resizeSection(TreeNumberColumn, (digits + 1) * fontMetrics().horizontalAdvance(QLatin1Char('8')));
    if (header()->count() > TreeNameColumn)
        header()->setSectionResizeMode(TreeNameColumn, QHeaderView::Interactive);
    setUpdatesEnabled(true);
}

void PsListTreeWidget::setItemStateByName(const QString &name, ItemState state)
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = topLevelItem(row);
        if (item->text(TreeNameColumn) == name)
            setItemState(item, state);
    }
}

void PsListTreeWidget::setItemState(QTreeWidgetItem *item, ItemState state)
{
    // A fresh item has no brushes of its own, so copying its brushes clears the highlight.
    const QTreeWidgetItem plain;
    item->setData(TreeNumberColumn, StateRole, int(state));
    // This is the widget's column count, so setPsNames() can colour items before they are added to
    // the tree.
    for (int column = 0; column < columnCount(); ++column) {
        if (state == Unsaved) {
            item->setBackground(column, QBrush(Qt::yellow));
        } else {
            item->setBackground(column, plain.background(column));
            item->setForeground(column, plain.foreground(column));
        }
    }
}

PsListTreeWidget::ItemState PsListTreeWidget::itemState(const QTreeWidgetItem *item)
{
    // A row whose name was not in the map has no stored state; toInt() then gives 0, which is
    // Normal.
    return item->data(TreeNumberColumn, StateRole).toInt() == Unsaved ? Unsaved : Normal;
}

// Works on the present rows only: setPsNames() creates visible items, so a filter has to be
// applied again after it.
void PsListTreeWidget::changeItemVisibleByName(const QString &text)
{
    const QString wanted = text.toLower();
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = topLevelItem(row);
        item->setHidden(!item->text(TreeNameColumn).toLower().contains(wanted));
    }
}

void PsListTreeWidget::mouseMoveEvent(QMouseEvent *)
{
}

} // namespace kez::ted::gui
