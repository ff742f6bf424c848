/*
 * Builds a combo box whose drop-down is a two-column tree of slot numbers and names, while the
 * closed box and the completion use the name column. fillItems() passes the editor's texts to
 * setListItems(), which rebuilds the model so that a row's index is its slot number.
 */
#include "pslistcombobox.h"

#include "comboboxcompletion.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace kez::ted::gui {

namespace {

constexpr int ComboNumberColumn = 0;
constexpr int ComboNameColumn = 1;

} // namespace

PsListComboBox::PsListComboBox(QWidget *parent)
    : EditorPartsComboBox(parent)
    , m_treeView(new QTreeView(this))
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    m_treeView->setHeaderHidden(true);
    m_treeView->setRootIsDecorated(false);
    m_treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    setView(m_treeView);
    setModelColumn(ComboNameColumn);
    installItemCompleter(this, ComboNameColumn);
}

void PsListComboBox::setListItems(const QStringList &names)
{
    setUpdatesEnabled(false);
    m_model->clear();
    for (int row = 0; row < names.size(); ++row) {
        auto *number = new QStandardItem(QString::asprintf("%4d:", row));
        number->setFlags(number->flags() & ~Qt::ItemIsSelectable);
        m_model->setItem(row, ComboNumberColumn, number);
        m_model->setItem(row, ComboNameColumn, new QStandardItem(names.at(row)));
    }
    // clear() removed the columns and their resize modes, so the mode is set anew. With no names
    // there is no column 0, and a mode may be set only for an existing section.
    if (m_model->columnCount() > ComboNumberColumn)
        m_treeView->header()->setSectionResizeMode(ComboNumberColumn, QHeaderView::ResizeToContents);
    setUpdatesEnabled(true);
}

void PsListComboBox::fillItems(const QStringList &texts)
{
    setListItems(texts);
}

} // namespace kez::ted::gui
