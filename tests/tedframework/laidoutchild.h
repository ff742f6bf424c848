#pragma once

#include <QVBoxLayout>
#include <QWidget>

// A child of the window in the window's vertical layout, with a vertical
// layout of its own for the widgets a test places in it.
inline QWidget *addLaidOutChild(QWidget &window)
{
    auto *windowLayout = qobject_cast<QVBoxLayout *>(window.layout());
    if (!windowLayout)
        windowLayout = new QVBoxLayout(&window);
    auto *child = new QWidget(&window);
    windowLayout->addWidget(child);
    new QVBoxLayout(child);
    return child;
}
