#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class UserWaveConvertGainDialog;
}

namespace kez::dman::gui {

// Asks for the output gain, 0 to 200 %, before a user-wave tone is saved or
// exported. The page keeps one, so the value last entered (even when the
// dialog was cancelled) is offered again.
class UserWaveConvertGainDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UserWaveConvertGainDialog(QWidget *parent = nullptr);
    ~UserWaveConvertGainDialog() override;

    // The factor: 1.0 for 100 %.
    double gain() const;

private Q_SLOTS:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    std::unique_ptr<Ui::UserWaveConvertGainDialog> m_ui;
};

} // namespace kez::dman::gui
