#pragma once

#include <QTabWidget>

namespace kez::dman::gui {

// A tab widget that can lock every tab but the current one and unlock them all.
class MainTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit MainTabWidget(QWidget *parent = nullptr);

    // Turns document mode off and gives the widget and its tab bar a Fusion
    // style object of their own.
    void applyStyle();

public Q_SLOTS:
    void enableAllTab();
    void disableTabWithoutCurrent();
};

} // namespace kez::dman::gui
