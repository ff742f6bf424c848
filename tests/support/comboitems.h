#pragma once

// The texts of a combo box's items, in order.

#include <QComboBox>
#include <QStringList>

namespace qztest {

inline QStringList comboItemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace qztest
