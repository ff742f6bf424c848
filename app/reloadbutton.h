#pragma once

#include <QToolButton>

namespace kez::dman::gui {

// The reload button of a page: a click and a call of request() both emit
// requested().
class ReloadButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ReloadButton(QWidget *parent = nullptr);

public Q_SLOTS:
    void request();

Q_SIGNALS:
    void requested();
};

} // namespace kez::dman::gui
