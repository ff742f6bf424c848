#include "performancepartcontrols.h"

#include "patchitemids.h"

namespace kez::ted::gui {

EditorPartsMixin *PerformancePartControls::ofItem(uint id) const
{
    switch (int(id)) {
    case PatchItem::PartToneNumber:
        return tone;
    case PatchItem::PartFineTune:
        return fineTune;
    case PatchItem::PartVolume:
        return volume;
    case PatchItem::PartPan:
        return pan;
    case PatchItem::PartChorusSend:
        return chorusSend;
    case PatchItem::PartReverbSend:
        return reverbSend;
    case PatchItem::PartLineSelect:
        return dsp;
    default:
        return nullptr;
    }
}

QList<EditorPartsMixin *> PerformancePartControls::changedWith(EditorPartsMixin *part,
                                                               const QList<PerformancePartControls> &siblings) const
{
    if (part == dsp)
        return {dsp, volume, pan, reverbSend};
    const int linkedIndex = dspLineLinked().indexOf(part);
    if (linkedIndex < 0)
        return {};
    QList<EditorPartsMixin *> changed;
    for (const PerformancePartControls &sibling : siblings)
        changed.append(sibling.dspLineLinked().at(linkedIndex));
    if (!changed.contains(part))
        changed.append(part);
    return changed;
}

} // namespace kez::ted::gui
