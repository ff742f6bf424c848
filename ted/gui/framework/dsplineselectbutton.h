#pragma once

#include "editorpartsilluminatedswitchbutton.h"

namespace kez::ted::gui {

// The lamp of the DSP line selection. With checkTimbreType set, every state
// change first asks the instrument for the timbre type of part 1's tone: a
// synth timbre (5) keeps the lamp lit whatever was asked. A failed read
// refuses a click: the lamp stays as it was, without a signal. A loaded value
// is shown even then, so the lamp never contradicts the stored value.
// Building it asks nothing.
class DspLineSelectButton : public EditorPartsIlluminatedSwitchButton
{
    Q_OBJECT
public:
    explicit DspLineSelectButton(QWidget *parent = nullptr);

    void setState(bool on) override;
    void setValueFromString(const QString &text) override;

    bool checkTimbreType = false;

private:
    bool m_loading = false;
};

} // namespace kez::ted::gui
