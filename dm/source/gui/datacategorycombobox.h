#pragma once

#include "datacategory.h"

#include <QComboBox>
#include <QStringList>

namespace kez::dman::data {
class KeyboardInfo;
}

namespace kez::dman::gui {

// Chooses the data category that the views of a page show: one row per
// category of the model in use (small icon, display name, the category as
// item data), without the categories named in categoryMask. Refilling keeps
// the selected row; every selection, the refill's included, is announced
// once with currentCategoryChanged().
class DataCategoryComboBox : public QComboBox
{
    Q_OBJECT
    // Key names (DataCategory::keyName(), exact) of categories left out.
    Q_PROPERTY(QStringList categoryMask READ categoryMask WRITE setCategoryMask)
public:
    explicit DataCategoryComboBox(QWidget *parent = nullptr);

    QStringList categoryMask() const { return m_categoryMask; }
    void setCategoryMask(const QStringList &mask) { m_categoryMask = mask; }
    // The category announced last; null before the first announcement.
    const data::DataCategory *lastCategory() const { return m_lastCategory; }
    // The category of a row; null outside the list.
    const data::DataCategory *categoryAt(int row) const;

public Q_SLOTS:
    // Refills from the categories of the model in use; nothing without one.
    // Subclasses list the categories of another model.
    virtual void reload();
    void reload(const kez::dman::data::DataCategoryList &categories);
    void emitCurrentCategoryChangedSignal(int row);
    // Announces the current row again, or row 0 when nothing was announced yet.
    void emitCurrentCategoryChangedSignal();

Q_SIGNALS:
    void currentCategoryChanged(kez::dman::data::const_DataCategory *category);

protected:
    // Refills from the model's categories in table order; nothing without one.
    void reloadFrom(const data::KeyboardInfo *model);

private:
    const data::DataCategory *m_lastCategory = nullptr;
    QStringList m_categoryMask;
    bool m_reloading = false;
};

} // namespace kez::dman::gui
