#include "synthpartssynchronizer.h"

namespace kez::ted::gui {

SynthPartsSynchronizer::SynthPartsSynchronizer(data::PsDataContainer *container, QObject *parent)
    : PartsSynchronizer(container, parent)
{
}

bool SynthPartsSynchronizer::isExcludedFromSync(EditorPartsMixin *, EditorPartsMixin *)
{
    return false;
}

} // namespace kez::ted::gui
