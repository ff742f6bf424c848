/*
 * Forwards the preparation to the base editor only if the keyboard in use reports UIM control, and
 * otherwise does nothing.
 */
#include "dspeditorwidgetforpublish.h"

#include "keyboardinfo.h"

namespace kez::ted::gui {

void DspEditorWidgetForPublish::prepareInstrumentForDspEdit()
{
    if (dman::data::keyboardInfoInUse()->hasUimControl())
        DspEditorWidget::prepareInstrumentForDspEdit();
}

} // namespace kez::ted::gui
