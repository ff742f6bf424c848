#pragma once

#include "pstypes.h"

#include <QWidget>

#include <memory>

namespace Ui {
class ParameterEditorRootWidget;
}

namespace kez::ped::gui {

class ParameterEditorWidget;

// The parameter-edit page: a detachable tab widget with the tabs Performance,
// Tone, DSP, Mixer and Setting, each a ParameterEditorWidget. The tabs call
// back into it when one of them switched the instrument to another area or
// wrote its data, so that the other tabs follow.
class ParameterEditorRootWidget : public QWidget
{
    Q_OBJECT
public:
    // How the other tabs follow a tab that switched the instrument.
    enum FollowMode {
        ReceiveCurrentData = 0, // they receive the instrument's current data
        SelectCurrentArea = 1,  // they select the instrument's current area
        SwitchToOwnArea = 2     // they switch the instrument to their own area
    };

    explicit ParameterEditorRootWidget(QWidget *parent = nullptr);
    ~ParameterEditorRootWidget() override;

    ParameterEditorWidget *tabPatch() const;
    ParameterEditorWidget *tabTone() const;
    ParameterEditorWidget *tabDsp() const;
    ParameterEditorWidget *tabMixer() const;
    ParameterEditorWidget *tabSpec() const;

    // A tab that writes its data sets the mode for that time and restores the
    // value it found.
    int followMode() const { return m_followMode; }
    void setFollowMode(int mode) { m_followMode = mode; }

    // The DSP tab selects the DSP the instrument uses now.
    void selectDspDataByKeyboardCurrent();
    // After a tab wrote data of `category` to the instrument, the tabs whose
    // data goes with it write theirs: the DSP tab after a tone, the tone and
    // then the DSP tab after a performance.
    void reloadRelatedPcToKeyboard(int category);
    // After a user data file was loaded into the Tone or the DSP tab, the
    // other one takes its DSP values: the DSP tab's editor and the tone's
    // embedded DSP editor stay equal. Other tabs do nothing.
    void syncDspDataFrom(ParameterEditorWidget *source);

public slots:
    // A tab switched the instrument to another area.
    void propagateKeyboardCurrentAreaChanging(kez::dman::sysex::PS::Category category,
                                              kez::dman::sysex::PS::MemType memType, int number);

signals:
    // The tone tab selected other data.
    void pcCurrentAreaChanged(kez::dman::sysex::PS::Category category, kez::dman::sysex::PS::MemType memType,
                              int number);

private:
    std::unique_ptr<Ui::ParameterEditorRootWidget> m_ui;
    int m_followMode = SelectCurrentArea;
};

} // namespace kez::ped::gui
