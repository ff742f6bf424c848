/*
 * Decides whether a changed part parameter is left out of the copy to linked parts. The test
 * narrows step by step: the item must be the tone number, the block must be part 1's, and the
 * tone's kind must be drawbar, layer or synth.
 */
#include "patchpartssynchronizer.h"

#include "editorpartsmixin.h"
#include "patchitemids.h"
#include "psdatacontainer.h"
#include "pstypes.h"
#include "toneareaswitchinfo.h"

#include <QWidget>

namespace kez::ted::gui {

bool isPart1SynthTimbreTone(data::PsDataContainer *container, EditorPartsMixin *changed)
{
    if (!container || !changed)
        return false;
    const QWidget *widget = changed->widget();
    if (EditorPartsMixin::psIdOf(widget) != uint(PatchItem::PartToneNumber))
        return false;
    const dman::sysex::BlockNumber blocks = changed->psBlock();
    if (blocks.isEmpty() || blocks.first() != 0)
        return false;

    const QString key = container->key(PatchItem::PartToneNumber, blocks, EditorPartsMixin::psIndexOf(widget));
    // The text comes from the control itself, so the decision follows what it shows.
    const int tone = container->textToValue(changed->valueString(), key);
    int category = 0;
    dman::data::ToneAreaSwitchInfo::decodeToneNumber(uint(tone), &category, nullptr, nullptr);
    namespace PS = dman::sysex::PS;
    return category == PS::Drawbar || category == PS::LayerTone || category == PS::Synth;
}

bool PatchPartsSynchronizer::isExcludedFromSync(EditorPartsMixin *changed, EditorPartsMixin *)
{
    return isPart1SynthTimbreTone(psDataContainer(), changed);
}

} // namespace kez::ted::gui
