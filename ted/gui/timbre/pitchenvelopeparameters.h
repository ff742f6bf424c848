/*
 * Ties the pitch-envelope window to a fixed parameter record at compile time. The template takes a
 * record by reference and its overrides answer the base class's virtual questions from it, so a
 * new kind of window needs only a record and a class naming it.
 */
#pragma once

#include "pitchenvelopeeditorwidget.h"

namespace kez::ted::gui {

// The parameters one pitch-envelope window edits.
struct PitchEnvelopeParameters
{
    dman::sysex::PS::Category category;
    const char *editorName;
    uint levelItemId;
    uint rateItemId;
    uint stepCount;
};

// Being inline, the record is one object across the program, so the template instance named by it
// is the same class wherever it is included.
inline constexpr PitchEnvelopeParameters kInstPitchEnvelopeParameters{dman::sysex::PS::Inst,
                                                                      "InstPitchEnvelopeEditor", 2, 3, 3};
inline constexpr PitchEnvelopeParameters kSplitPitchEnvelopeParameters{dman::sysex::PS::Split,
                                                                       "SplitPitchEnvelopeEditor", 2, 3, 3};

// A pitch-envelope window answering from one parameter record.
template <const PitchEnvelopeParameters &Params>
class DefinedPitchEnvelopeEditorWidget : public PitchEnvelopeEditorWidget
{
public:
    using PitchEnvelopeEditorWidget::PitchEnvelopeEditorWidget;

    Category psCategory() const override { return Params.category; }
    QString editorName() const override { return QString::fromLatin1(Params.editorName); }
    uint levelItemId() const override { return Params.levelItemId; }
    uint rateItemId() const override { return Params.rateItemId; }
    uint stepCount() const override { return Params.stepCount; }
};

} // namespace kez::ted::gui
