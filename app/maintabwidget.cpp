/*
 * Switches tabs on and off as a group, keeping no record of their earlier state: unlocking also
 * enables tabs that were disabled for other reasons.
 */
#include "maintabwidget.h"

#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>

namespace kez::dman::gui {

MainTabWidget::MainTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
}

void MainTabWidget::applyStyle()
{
    setDocumentMode(false);
    QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!style)
        return;
    style->setParent(this);
    setStyle(style);
    // Set separately, because a style set on a widget does not pass to its children.
    tabBar()->setStyle(style);
}

void MainTabWidget::enableAllTab()
{
    for (int i = 0; i < count(); ++i)
        setTabEnabled(i, true);
}

void MainTabWidget::disableTabWithoutCurrent()
{
    const int current = currentIndex();
    for (int i = 0; i < count(); ++i) {
        if (i != current)
            setTabEnabled(i, false);
    }
}

} // namespace kez::dman::gui
