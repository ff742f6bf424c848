/*
 * Fills a combo box with data categories and turns changes of its current row into announcements
 * that carry the category pointer. Each refill ends in reload(categories), which leaves out null
 * and masked entries, rebuilds the rows while m_reloading mutes the index signal, and then selects
 * a row so that one announcement goes out. User and program selections take the same path through
 * the emitter connected in the constructor.
 */
#include "datacategorycombobox.h"

#include "dmguilogging.h"
#include "keyboardinfo.h"

#include <QScopedValueRollback>

namespace kez::dman::gui {

DataCategoryComboBox::DataCategoryComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this,
            qOverload<int>(&DataCategoryComboBox::emitCurrentCategoryChangedSignal));
}

const data::DataCategory *DataCategoryComboBox::categoryAt(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    return itemData(row, Qt::UserRole).value<data::const_DataCategory *>();
}

void DataCategoryComboBox::reload()
{
    reloadFrom(data::currentKeyboardInfo());
}

void DataCategoryComboBox::reloadFrom(const data::KeyboardInfo *model)
{
    if (!model)
        return;
    data::DataCategoryList categories;
    for (const data::CategoryAreaRange &row : model->categoryTable())
        categories.append(row.category);
    reload(categories);
}

void DataCategoryComboBox::reload(const data::DataCategoryList &categories)
{
    data::DataCategoryList shown;
    for (const data::DataCategory *category : categories) {
        if (category && !m_categoryMask.contains(category->keyName()))
            shown.append(category);
    }
    // The row stays where it was; a list too short for it starts at the top.
    int keep = currentIndex();
    // With row 3 selected, a new list of four rows keeps row 3 and one of three rows falls back to
    // row 0; an empty list gives -1 and announces nothing.
    if (keep < 0 || keep >= shown.size())
        keep = shown.isEmpty() ? -1 : 0;
    {
        // clear() and the first addItem() both move the current index, which would announce rows
        // of a half-built list.
        QScopedValueRollback<bool> reloading(m_reloading, true);
        clear();
        for (const data::DataCategory *category : shown)
            addItem(category->icon16(), category->displayName(), QVariant::fromValue(category));
    }
    if (keep < 0)
        return;
    // Through -1, so that the kept row is announced even when it did not change.
    setCurrentIndex(-1);
    setCurrentIndex(keep);
}

void DataCategoryComboBox::emitCurrentCategoryChangedSignal(int row)
{
    if (m_reloading || row < 0 || row >= count())
        return;
    const data::DataCategory *category = categoryAt(row);
    qCDebug(lcDmGui) << "category chosen" << (category ? category->keyName() : QString());
    emit currentCategoryChanged(category);
    // Set after the signal, so a directly connected slot that asks for lastCategory() still gets
    // the previous category.
    m_lastCategory = category;
}

void DataCategoryComboBox::emitCurrentCategoryChangedSignal()
{
    if (m_reloading)
        return;
    emitCurrentCategoryChangedSignal(m_lastCategory ? currentIndex() : 0);
}

} // namespace kez::dman::gui
