#include "dsplineselectbutton.h"

#include "samplingfunctions.h"

namespace kez::ted::gui {

namespace {

constexpr int SynthTimbreType = 5;

} // namespace

DspLineSelectButton::DspLineSelectButton(QWidget *parent)
    : EditorPartsIlluminatedSwitchButton(parent)
{
}

void DspLineSelectButton::setState(bool on)
{
    if (!checkTimbreType) {
        EditorPartsIlluminatedSwitchButton::setState(on);
        return;
    }
    const int timbreType = queryPart1TimbreType();
    if (timbreType < 0)
        return;
    EditorPartsIlluminatedSwitchButton::setState(on || timbreType == SynthTimbreType);
}

} // namespace kez::ted::gui
