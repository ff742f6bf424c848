/*
 * Decides by the changed control and the data alone; the target plays no part.
 */
#include "mixerpartssynchronizer.h"

#include "patchpartssynchronizer.h"

namespace kez::ted::gui {

bool MixerPartsSynchronizer::isExcludedFromSync(EditorPartsMixin *changed, EditorPartsMixin *)
{
    return isPart1SynthTimbreTone(psDataContainer(), changed);
}

} // namespace kez::ted::gui
