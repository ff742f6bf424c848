/*
 * Describes each envelope window as a constant and lets one class template answer the base class's
 * virtual questions from it. Another window needs only another constant and an instantiation.
 */
#pragma once

#include "envelopeeditorwidget.h"

namespace kez::ted::gui {

// The parameters one envelope window edits.
struct EnvelopeEditorSpec
{
    dman::sysex::PS::Category category;
    // A plain literal, since the specs are constexpr; editorName() turns it into a QString.
    const char *editorName;
    uint levelItemId;
    uint rateItemId;
    uint loopStepItemId;
    uint envelopeCount;
    uint stepCount;
};

// The values follow the field order: level id 17, rate id 18, loop step id 16, one envelope of
// seven steps. Inline gives the constant a single address in the whole program, so the template
// argument names the same class everywhere.
inline constexpr EnvelopeEditorSpec kInstTvaEnvelopeSpec{dman::sysex::PS::Inst, "InstTvaEnvelopeEditor", 17, 18, 16,
                                                         1, 7};
inline constexpr EnvelopeEditorSpec kInstTvfEnvelopeSpec{dman::sysex::PS::Inst, "InstTvfEnvelopeEditor", 19, 20, 15,
                                                         1, 7};
inline constexpr EnvelopeEditorSpec kSplitTvaEnvelopeSpec{dman::sysex::PS::Split, "SplitTvaEnvelopeEditor", 30, 31,
                                                          29, 4, 7};
inline constexpr EnvelopeEditorSpec kSplitTvfEnvelopeSpec{dman::sysex::PS::Split, "SplitTvfEnvelopeEditor", 32, 33,
                                                          28, 4, 7};

// An envelope window answering from one spec.
template <const EnvelopeEditorSpec &Spec>
class SpecifiedEnvelopeEditorWidget : public EnvelopeEditorWidget
{
public:
    using EnvelopeEditorWidget::EnvelopeEditorWidget;

    Category psCategory() const override { return Spec.category; }
    QString editorName() const override { return QString::fromLatin1(Spec.editorName); }
    uint levelItemId() const override { return Spec.levelItemId; }
    uint rateItemId() const override { return Spec.rateItemId; }
    uint loopStepItemId() const override { return Spec.loopStepItemId; }
    uint envelopeCount() const override { return Spec.envelopeCount; }
    uint stepCount() const override { return Spec.stepCount; }
};

} // namespace kez::ted::gui
