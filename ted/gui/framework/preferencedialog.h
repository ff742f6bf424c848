#pragma once

#include "deviceinfolist.h"

#include <QDialog>

#include <memory>

namespace Ui {
class PreferenceDialog;
}

namespace kez::dman::midi {
class DeviceHandler;
}

namespace kez::ted::gui {

// The tone editors' MIDI preferences: the IN and OUT ports, soft MIDI thru and
// the logging of sent messages, kept in the tone-editor settings. OK stores
// them and opens the chosen ports on the tone-editor communicator.
class PreferenceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PreferenceDialog(QWidget *parent = nullptr);
    ~PreferenceDialog() override;

private Q_SLOTS:
    // Runs after accept() has closed the dialog.
    void onAccept();

private:
    void fillDeviceBoxes();
    void loadSettings();
    void saveSettings();
    void openSelectedDevices();
    static dman::midi::DeviceHandler *deviceHandler();

    std::unique_ptr<Ui::PreferenceDialog> m_ui;
    // The port lists the boxes were filled from: item i stands for entry i,
    // also when ports come or go while the dialog is open.
    dman::midi::InDeviceInfoList m_inDevices;
    dman::midi::OutDeviceInfoList m_outDevices;
};

} // namespace kez::ted::gui
