#pragma once

#include <QPushButton>

namespace kez::dman::gui {

// The trash as a push button: takes every drag, shows pressed while one is
// over it, and has the dragged items deleted by their source view on a drop.
class TrashButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TrashButton(QWidget *parent = nullptr);

public Q_SLOTS:
    // Explains the button in a message box.
    void showButtonMessage();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void release();
};

} // namespace kez::dman::gui
