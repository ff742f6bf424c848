#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class SplashWindow;
}

namespace kez::dman::gui {

// The frameless start-up window with the program's icon, name, version and a
// progress bar that the main window advances while it is being built.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);
    ~SplashWindow() override;

public Q_SLOTS:
    // `fraction` done, 0.0 to 1.0; the bar repaints before this returns.
    void setProgress(double fraction);

private:
    std::unique_ptr<Ui::SplashWindow> m_ui;
};

} // namespace kez::dman::gui
