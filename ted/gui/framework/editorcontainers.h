#pragma once

#include <QGroupBox>
#include <QStackedWidget>
#include <QWidget>

namespace kez::ted::gui {

// The containers of the editors' forms. They declare QWidget's styleSheet
// property again: the style sheet style reads it by name on every ancestor of
// each widget it styles, and finds it here at once, not after fifty others.
// A container with a style sheet of its own stays a QWidget: the style sheet
// style paints the background of plain QWidgets only.

class EditorPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    using QWidget::QWidget;
};

class EditorGroupBox : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    using QGroupBox::QGroupBox;
};

class EditorStack : public QStackedWidget
{
    Q_OBJECT
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    using QStackedWidget::QStackedWidget;
};

} // namespace kez::ted::gui
