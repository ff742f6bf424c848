#include "pagescrollarea.h"

namespace kez::dman::gui {

namespace {

// The viewport is an ancestor of every widget on the page.
class PageViewport : public QWidget
{
    Q_OBJECT
    // QWidget's property again: the style sheet style reads it by name on every ancestor
    // of each widget it styles, and finds it here at once, not after fifty others.
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    using QWidget::QWidget;
};

} // namespace

PageScrollArea::PageScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setViewport(new PageViewport);
    // As QScrollArea's own viewport: the page paints its background itself.
    viewport()->setBackgroundRole(QPalette::NoRole);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

QSize PageScrollArea::sizeHint() const
{
    const QWidget *page = widget();
    if (!page)
        return QScrollArea::sizeHint();
    const QSize content = page->sizeHint().expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize());
    const int frame = 2 * frameWidth();
    return content + QSize(frame, frame);
}

} // namespace kez::dman::gui

#include "pagescrollarea.moc"
