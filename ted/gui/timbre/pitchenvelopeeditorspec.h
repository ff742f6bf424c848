/*
 * Gives the pitch-envelope window its parameters at compile time: a constant spec goes in as
 * template argument, and the overrides answer the base class from it. Another window needs only
 * another spec and an instantiation of the template.
 */
#pragma once

#include "pitchenvelopeeditorwidget.h"

namespace kez::ted::gui {

// The parameters one pitch-envelope window edits.
struct PitchEnvelopeEditorSpec
{
    dman::sysex::PS::Category category;
    const char *editorName;
    uint levelItemId;
    uint rateItemId;
    // At least 2, since the graph reads the second step's point.
    uint stepCount;
};

// Being inline, the spec has one address in the whole program, so every file that names the
// template with it means the same class.
inline constexpr PitchEnvelopeEditorSpec kInstPitchEnvelopeSpec{dman::sysex::PS::Inst, "InstPitchEnvelopeEditor", 2, 3,
                                                                3};
inline constexpr PitchEnvelopeEditorSpec kSplitPitchEnvelopeSpec{dman::sysex::PS::Split, "SplitPitchEnvelopeEditor", 2,
                                                                 3, 3};

// A pitch-envelope window answering from one spec.
template <const PitchEnvelopeEditorSpec &Spec>
class SpecifiedPitchEnvelopeEditorWidget : public PitchEnvelopeEditorWidget
{
public:
    using PitchEnvelopeEditorWidget::PitchEnvelopeEditorWidget;

    Category psCategory() const override { return Spec.category; }
    QString editorName() const override { return QString::fromLatin1(Spec.editorName); }
    uint levelItemId() const override { return Spec.levelItemId; }
    uint rateItemId() const override { return Spec.rateItemId; }
    uint stepCount() const override { return Spec.stepCount; }
};

} // namespace kez::ted::gui
