#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class WaitingNotifierWindow;
}

namespace kez::dman::gui {

// The "Please Wait ..." box put up around blocking work in the GUI thread:
//
//     WaitingNotifierWindow notice;
//     notice.showNotice();
//     ... blocking work ...
//
// Only the first box created while no other one lives, and while suppression
// is off, is active and shows; nested boxes stay silent.
class WaitingNotifierWindow : public QDialog
{
    Q_OBJECT
public:
    explicit WaitingNotifierWindow(QWidget *parent = nullptr);
    ~WaitingNotifierWindow() override;

    // Shows the box, if active, and paints it before returning.
    void showNotice();
    bool isActive() const { return m_active; }

    // While set, boxes created afterwards stay inactive.
    static void setSuppressed(bool suppressed);
    // The number of live boxes.
    static int instanceCount();

protected:
    // Plain widget closing: the box hides without the dialog's reject handling.
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpActiveBox();

    bool m_active = false;
    std::unique_ptr<Ui::WaitingNotifierWindow> m_ui;
};

} // namespace kez::dman::gui
