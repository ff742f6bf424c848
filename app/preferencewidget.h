#pragma once

#include <QList>
#include <QTimer>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace Ui {
class PreferenceWidget;
}

namespace kez::dman::comm {
class KeyboardCommunicator;
}

namespace kez::dman::gui {

// The preference page: MIDI connection, work folders and phrase-conversion
// options. Every change is stored at once; a change of a MIDI setting asks the
// main window, 800 ms after the last one, to reconnect.
class PreferenceWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SearchDelayMs = 800;

    explicit PreferenceWidget(QWidget *parent = nullptr);
    ~PreferenceWidget() override;

    // Supplies the port lists; set before the first reload().
    void setKeyboardCommunicator(comm::KeyboardCommunicator *communicator);

    const QTimer &searchTimer() const { return m_searchTimer; }

Q_SIGNALS:
    void midiDeviceConnectionRequired();

public Q_SLOTS:
    // Refreshes the whole page from the settings without storing anything.
    void reload();
    void onSuccessMidiDeviceConnection();
    void onFailMidiDeviceConnection();

private Q_SLOTS:
    void setMainDataDirectory(const QString &path);
    void setWaveDataDirectory(const QString &path);
    void setMidiDeviceAutoSearch(bool on);
    void setMidiInDeviceName(const QString &name);
    void setMidiOutDeviceName(const QString &name);
    void setPhraseConvertSetting();
    void reloadMidiDeviceList();
    void startMidiDeviceSearch();
    void on_midiDeviceReload_clicked();

private:
    void connectPathFields();
    void setUpPhraseButtons();
    void showVersionTexts();
    void storeMidiPortName(QString &stored, const QString &name);
    void storeDirectory(QString &stored, const QString &path);
    void selectStoredPorts();
    bool storingAllowed() const { return !m_reloading && m_midiListsReady; }

    std::unique_ptr<Ui::PreferenceWidget> m_ui;
    comm::KeyboardCommunicator *m_communicator = nullptr;
    QTimer m_searchTimer;
    bool m_midiListsReady = true;
    QList<QRadioButton *> m_phraseStartButtons;
    QList<QRadioButton *> m_phraseEndButtons;
    QList<QCheckBox *> m_phraseEventBoxes;
    bool m_reloading = false;
};

} // namespace kez::dman::gui
