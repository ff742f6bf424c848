#pragma once

#include "editorpartsilluminatedswitchbutton.h"

namespace kez::ted::gui {

// The lamp of the DSP line selection. With checkTimbreType set, every state
// change first asks the instrument for the timbre type of part 1's tone: a
// synth timbre (5) keeps the lamp lit whatever was asked, and a failed read
// leaves the lamp as it was, without a signal. Building it asks nothing.
class DspLineSelectButton : public EditorPartsIlluminatedSwitchButton
{
    Q_OBJECT
public:
    explicit DspLineSelectButton(QWidget *parent = nullptr);

    void setState(bool on) override;

    bool checkTimbreType = false;
};

} // namespace kez::ted::gui
