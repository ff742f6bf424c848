/*
 * Shows one of three stacked lists by its fixed page index.
 */
#include "remotetreeviewstackedwidget.h"

namespace kez::dman::gui {

namespace {
// The values are stack indexes, so pages must be added in this order; QStackedWidget ignores an
// index without a page.
enum Page { NormalPage, PackagePage, AudioRecorderPage };
}

RemoteTreeViewStackedWidget::RemoteTreeViewStackedWidget(QWidget *parent) : QStackedWidget(parent) {}

void RemoteTreeViewStackedWidget::goToNormalPage()
{
    setCurrentIndex(NormalPage);
}

void RemoteTreeViewStackedWidget::goToPackagePage()
{
    setCurrentIndex(PackagePage);
}

void RemoteTreeViewStackedWidget::goToAudioRecorderPage()
{
    setCurrentIndex(AudioRecorderPage);
}

} // namespace kez::dman::gui
