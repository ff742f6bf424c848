#include "splashwindow.h"

#include "dataresources.h"
#include "keyboardinfo.h"
#include "ownedfusionstyle.h"
#include "programversion.h"
#include "screencentering.h"
#include "ui_splashwindow.h"

#include <QCoreApplication>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace kez::dman::gui {

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SplashWindow>())
{
    // The form's icon and the model images come from the data resources.
    data::initDataResources();
    m_ui->setupUi(this);
    m_ui->progressBar->setStyle(newOwnedFusionStyle(m_ui->progressBar));

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setProgress(0.0);
    centerOnPrimaryScreen(this);

    if (const data::KeyboardInfo *model = data::KeyboardInfo::firstSupportedInfo())
        m_ui->icon->setPixmap(QPixmap(model->windowIconPath()));
    setWindowTitle(programName());
    m_ui->name->setText(programName());
    m_ui->version->setText(QStringLiteral("Version ") + programVersion());
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::setProgress(double fraction)
{
    // Out-of-range fractions (and NaN) would not fit the bar's int range.
    const double bounded = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    m_ui->progressBar->setValue(static_cast<int>(bounded * m_ui->progressBar->maximum()));
    // The caller keeps the event loop busy; let the bar repaint now.
    QCoreApplication::processEvents();
}

} // namespace kez::dman::gui
