/*
 * Keeps every part in a linked edit: the exclusion test answers false for whatever pair it is
 * given.
 */
#include "layertonepartssynchronizer.h"

namespace kez::ted::gui {

LayerTonePartsSynchronizer::LayerTonePartsSynchronizer(data::PsDataContainer *container, QObject *parent)
    : PartsSynchronizer(container, parent)
{
}

bool LayerTonePartsSynchronizer::isExcludedFromSync(EditorPartsMixin *, EditorPartsMixin *)
{
    return false;
}

} // namespace kez::ted::gui
