/*
 * Passes lamp changes through a query of the timbre type, with a flag that tells loading from
 * clicking.
 */
#include "dsplineselectbutton.h"

#include "samplingfunctions.h"

#include <QScopedValueRollback>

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
    // Negative means a failed read. While loading, -1 goes on to the comparison with 5, fails it,
    // and leaves just `on` to decide.
    if (timbreType < 0 && !m_loading)
        return;
    EditorPartsIlluminatedSwitchButton::setState(on || timbreType == SynthTimbreType);
}

void DspLineSelectButton::setValueFromString(const QString &text)
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    EditorPartsIlluminatedSwitchButton::setValueFromString(text);
}

} // namespace kez::ted::gui
