#include "commandprogressindicator.h"
#include "ui_commandprogressindicator.h"

#include "messagedialog.h"
#include "ownedfusionstyle.h"

#include <QHideEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace kez::dman::gui {

namespace {

constexpr int TotalGap = 10;

} // namespace

CommandProgressIndicator::CommandProgressIndicator(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::CommandProgressIndicator>())
    , m_hideTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    m_ui->progressBarTotal->setStyle(newOwnedFusionStyle(this));
    m_ui->progressBarCurrent->setStyle(newOwnedFusionStyle(this));
    resetCommandCount();
    m_hideTimer->setObjectName(QStringLiteral("hideTimer"));
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    connect(this, &CommandProgressIndicator::hided, this, &CommandProgressIndicator::resetCommandCount);
    connect(m_ui->cancelPushButton, &QPushButton::clicked, this, &CommandProgressIndicator::requestCancel);
}

CommandProgressIndicator::~CommandProgressIndicator() = default;

void CommandProgressIndicator::start(const QString &title)
{
    m_ui->cancelPushButton->setEnabled(true);
    showTotalProgress();
    begin(title);
}

void CommandProgressIndicator::start(const QVariant &title)
{
    start(title.toString());
}

void CommandProgressIndicator::startWithoutTotalProgress(const QString &title)
{
    hideTotalProgress();
    begin(title);
}

void CommandProgressIndicator::startWithoutTotalProgress(const QVariant &title)
{
    startWithoutTotalProgress(title.toString());
}

// A start calls off a pending hide: the next queued command keeps the strip.
void CommandProgressIndicator::begin(const QString &title)
{
    m_hideTimer->stop();
    m_ui->progressBarCurrent->setFormat(title + QStringLiteral("    (%p%)"));
    setProgressValue(0);
    show();
}

// The strip goes once the finishes have caught up with the registrations,
// and stays while a command registered meanwhile waits: its hide would end
// the batch under that command. A finish without a registration shows as it
// is (say 1/0) and restarts the timer.
void CommandProgressIndicator::setCommandCount(int done, int total)
{
    if (done >= total)
        hideWithDelay(HideDelayMs);
    else
        m_hideTimer->stop();
    m_done = done;
    m_total = total;
    m_ui->progressBarTotal->setMaximum(total);
    m_ui->progressBarTotal->setValue(done);
    m_ui->progressBarTotal->setFormat(countText());
}

QString CommandProgressIndicator::countText() const
{
    return QStringLiteral("%1/%2").arg(m_done).arg(m_total);
}

void CommandProgressIndicator::resetCommandCount()
{
    setCommandCount(0, 0);
}

void CommandProgressIndicator::incrementCommandCountMax()
{
    setCommandCount(m_done, m_total + 1);
}

void CommandProgressIndicator::incrementCommandCountCurrent()
{
    setCommandCount(m_done + 1, m_total);
}

void CommandProgressIndicator::setProgressValue(int value)
{
    QProgressBar *bar = m_ui->progressBarCurrent;
    bar->setValue(std::clamp(value, bar->minimum(), std::max(bar->minimum(), bar->maximum())));
}

void CommandProgressIndicator::setProgressValue(int done, int total)
{
    const int maximum = m_ui->progressBarCurrent->maximum();
    if (done < 0 || total < 1)
        setProgressValue(0);
    else if (done >= total)
        setProgressValue(maximum);
    else
        setProgressValue(int(qint64(done) * maximum / total));
}

void CommandProgressIndicator::hideTotalProgress()
{
    m_ui->progressBarTotal->hide();
    m_ui->horizontalSpacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_ui->horizontalLayout->invalidate();
}

void CommandProgressIndicator::showTotalProgress()
{
    m_ui->progressBarTotal->show();
    m_ui->horizontalSpacer->changeSize(TotalGap, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_ui->horizontalLayout->invalidate();
}

// The commands pause while the question is open; the box closes by itself,
// answered No, when the strip hides meanwhile.
void CommandProgressIndicator::requestCancel()
{
    QPointer<CommandProgressIndicator> self(this);
    emit suspendChangeRequested(true);
    const bool cancel = MessageDialog::confirmCancel(this, &CommandProgressIndicator::hided);
    if (!self)
        return;
    if (cancel)
        emit cancelRequested();
    emit suspendChangeRequested(false);
}

void CommandProgressIndicator::requestCancelWithoutConfirm()
{
    emit cancelRequested();
}

void CommandProgressIndicator::disableCancel()
{
    m_ui->cancelPushButton->setEnabled(false);
}

void CommandProgressIndicator::hideWithDelay(int ms)
{
    m_hideTimer->start(ms);
}

void CommandProgressIndicator::hideWithDelay()
{
    hideWithDelay(HideDelayMs);
}

void CommandProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->isAccepted())
        emit showed();
}

// Minimising the window hides the strip spontaneously; that ends no batch.
void CommandProgressIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit hided();
}

void CommandProgressIndicator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    m_ui->retranslateUi(this);
    // The form's texts would replace the running counts.
    m_ui->progressBarTotal->setFormat(countText());
}

} // namespace kez::dman::gui
