/*
 * Finds the control for a part item, works out which controls an edit changes together, and stores
 * values that were made elsewhere. Callers fill the struct with their own controls, so one set of
 * rules serves more than one kind of editor.
 */
#include "performancepartcontrols.h"

#include "editorwidgetbase.h"
#include "patchitemids.h"
#include "psdatacontainer.h"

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
    // The linked list has the same order in every struct, so an index found here picks the same
    // control in each sibling: pan is index 1 throughout. Tone, fine tune and chorus send are not
    // in it and give -1.
    const int linkedIndex = dspLineLinked().indexOf(part);
    if (linkedIndex < 0)
        return {};
    QList<EditorPartsMixin *> changed;
    for (const PerformancePartControls &sibling : siblings)
        changed.append(sibling.dspLineLinked().at(linkedIndex));
    // The edited control is recorded even when the caller's siblings leave out its own part.
    if (!changed.contains(part))
        changed.append(part);
    return changed;
}

void PerformancePartControls::storeDataUnsent(EditorWidgetBase &unit, int ownPart, uint part, uint item,
                                              const QString &text) const
{
    data::PsDataContainer *container = unit.psDataContainer();
    EditorPartsMixin *control = ofItem(item);
    if (part != uint(ownPart) || !container || !control)
        return;
    // The suspension lasts to the end of the method, so it covers the store and the reload that
    // shows the value.
    SynchronizationSuspendScope unlinked;
    container->setValueText(text, int(item), {ushort(ownPart)}, 0, false);
    unit.reloadPartValue(control);
}

UnsentPartChangeScope::UnsentPartChangeScope(EditorWidgetBase &unit)
    : m_unsent(unit.psDataContainer())
    , m_unrecorded(unit.undoBuffer())
{
}

} // namespace kez::ted::gui
