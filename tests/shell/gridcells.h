#pragma once

// Where the window's form put a widget in a grid layout.

#include <QGridLayout>
#include <QList>
#include <QWidget>

// The cell (row, column, row span, column span) of a widget in a grid; empty
// when the grid does not hold it.
inline QList<int> cellOf(QGridLayout *grid, QWidget *widget)
{
    const int index = grid ? grid->indexOf(widget) : -1;
    if (index < 0)
        return {};
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {row, column, rowSpan, columnSpan};
}

inline QGridLayout *gridOf(QWidget *widget)
{
    return qobject_cast<QGridLayout *>(widget->layout());
}
