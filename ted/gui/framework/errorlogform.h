#pragma once

#include "errorreport.h"

#include <QWidget>

#include <memory>

namespace Ui {
class ErrorLogForm;
}

namespace kez::ted::gui {

// The "Error Log" window: one row per reported failure (where, what), which
// the user can clear or copy to the clipboard. One window per process.
class ErrorLogForm : public QWidget
{
    Q_OBJECT
public:
    ~ErrorLogForm() override;

    // The window, created hidden and without parent on the first call on the
    // GUI thread; the application deletes it when its event loop ends. Off the
    // GUI thread it only answers the window made there (null before).
    static ErrorLogForm *instance();

    // Adds one row per failure; the window is not shown.
    void appendErrors(const QList<ErrorReport> &errors);
    // appendErrors() on the instance when called on the GUI thread; elsewhere nothing.
    static void logFromGuiThread(const QList<ErrorReport> &errors);
    int rowCount() const;

private Q_SLOTS:
    void on_clearButton_clicked();
    void on_copyButton_clicked();

private:
    explicit ErrorLogForm(QWidget *parent = nullptr);

    std::unique_ptr<Ui::ErrorLogForm> m_ui;
};

} // namespace kez::ted::gui
