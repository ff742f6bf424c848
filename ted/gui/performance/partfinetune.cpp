/*
 * Moves a part's fine tune between the set's stored number and the dial's signed position. Setup
 * comes before loading, because it puts the dial back to 0.
 */
#include "partfinetune.h"

#include "editorpartsdial2.h"
#include "psdatacontainer.h"
#include "valueconversions.h"

namespace kez::ted::gui {

namespace {

constexpr int kPartFineTuneShownLimit = 99;

} // namespace

void setupPartFineTuneDial(EditorPartsDial2 *dial)
{
    dial->setRange(-kPartFineTuneShownLimit, kPartFineTuneShownLimit);
    dial->setDisplayOffset(0);
    dial->setDefaultValue(0);
    dial->setValue(0);
    dial->updateDragFactor();
}

void loadPartFineTune(EditorPartsDial2 *dial, data::PsDataContainer *container)
{
    const int stored = dial->psDataValue(container).toInt();
    dial->setValue(data::valueToSliderPos(stored));
}

void storePartFineTune(EditorPartsDial2 *dial, data::PsDataContainer *container)
{
    // The 1024 stored values share 199 dial positions, so storing a loaded value unedited can
    // still change it.
    const int stored = data::sliderPosToValue(dial->value());
    dial->setPsDataValue(container, QString::number(stored));
}

} // namespace kez::ted::gui
