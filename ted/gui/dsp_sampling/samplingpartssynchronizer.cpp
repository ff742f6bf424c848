/*
 * Synchronises the split units' parts without exceptions, since the exclusion test answers false
 * for any pair.
 */
#include "samplingpartssynchronizer.h"

namespace kez::ted::gui {

SamplingPartsSynchronizer::SamplingPartsSynchronizer(data::PsDataContainer *container, QObject *parent)
    : PartsSynchronizer(container, parent)
{
}

bool SamplingPartsSynchronizer::isExcludedFromSync(EditorPartsMixin *, EditorPartsMixin *)
{
    return false;
}

} // namespace kez::ted::gui
