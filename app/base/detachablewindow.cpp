#include "detachablewindow.h"

#include "keyboardinfo.h"
#include "ownedfusionstyle.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace kez::dman::gui {

DetachableWindow::DetachableWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_frame(new QVBoxLayout(this))
{
    // A closed window is never shown again; the next detach makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    m_frame->setContentsMargins(0, 0, 0, 0);
    setStyle(newOwnedFusionStyle(this));
    if (const data::KeyboardInfo *model = data::keyboardInfoInUse())
        setStyleSheet(model->groupBoxStyleSheet(QStringLiteral("QGroupBox")));
}

void DetachableWindow::setContents(QWidget *page, int tabIndex)
{
    m_page = page;
    m_tabIndex = tabIndex;
    if (!page)
        return;
    m_frame->addWidget(page);
    // The tab widget hid the page when it let it go.
    page->setVisible(true);
}

QWidget *DetachableWindow::takeContents()
{
    QWidget *page = m_page;
    m_page = nullptr;
    if (page) {
        m_frame->removeWidget(page);
        page->setParent(nullptr);
    }
    return page;
}

QLayout *DetachableWindow::contentLayout() const
{
    return m_page ? m_page->layout() : nullptr;
}

void DetachableWindow::closeEvent(QCloseEvent *event)
{
    Q_EMIT closing(contentLayout(), m_tabIndex);
    QWidget::closeEvent(event);
}

} // namespace kez::dman::gui
