#pragma once

#include <QScrollArea>

namespace kez::dman::gui {

// A frameless scroll area for a page of editors: the page fills the room when
// there is enough, and scrolls, both ways, where the room is short of the
// page's own size. It asks for the whole page as its size hint, so that a
// window around it opens at the page's size.
//
// The page keeps its size hint as its least size when its size policy does
// not let it shrink (QSizePolicy::Minimum), as the forms that use this area
// set it.
class PageScrollArea : public QScrollArea
{
    Q_OBJECT
    // QWidget's property again: the style sheet style reads it by name on every ancestor
    // of each widget it styles, and finds it here at once, not after fifty others.
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    explicit PageScrollArea(QWidget *parent = nullptr);

    // The page's size hint (at least its minimum) and the frame; without a
    // page, QScrollArea's own hint.
    QSize sizeHint() const override;
};

} // namespace kez::dman::gui
