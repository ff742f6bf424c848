#include "waitingnotifierwindow.h"

#include "screencentering.h"
#include "ui_waitingnotifierwindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>

namespace kez::dman::gui {

namespace {

// Class-wide state, only touched under its mutex.
struct NoticeRegistry
{
    QMutex mutex;
    int instanceCount = 0;
    bool suppressed = false;
};

NoticeRegistry &registry()
{
    static NoticeRegistry instance;
    return instance;
}

// Counts a new box in; true when it is the one that may show.
bool countInAndDecideActive()
{
    NoticeRegistry &state = registry();
    const QMutexLocker locker(&state.mutex);
    ++state.instanceCount;
    return state.instanceCount == 1 && !state.suppressed;
}

} // namespace

WaitingNotifierWindow::WaitingNotifierWindow(QWidget *parent)
    : QDialog(parent)
{
    if (!countInAndDecideActive()) {
        hide();
        return;
    }
    m_active = true;
    setUpActiveBox();
}

WaitingNotifierWindow::~WaitingNotifierWindow()
{
    close();
    m_ui.reset();
    NoticeRegistry &state = registry();
    const QMutexLocker locker(&state.mutex);
    --state.instanceCount;
}

void WaitingNotifierWindow::setUpActiveBox()
{
    m_ui = std::make_unique<Ui::WaitingNotifierWindow>();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    centerOnPrimaryScreen(this);
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    setWindowOpacity(0.9);
}

void WaitingNotifierWindow::showNotice()
{
    if (!m_active)
        return;
    show();
    // The caller blocks the event loop next: paint the box first, but let no
    // user input through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitingNotifierWindow::setSuppressed(bool suppressed)
{
    NoticeRegistry &state = registry();
    const QMutexLocker locker(&state.mutex);
    state.suppressed = suppressed;
}

int WaitingNotifierWindow::instanceCount()
{
    NoticeRegistry &state = registry();
    const QMutexLocker locker(&state.mutex);
    return state.instanceCount;
}

void WaitingNotifierWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
}

} // namespace kez::dman::gui
