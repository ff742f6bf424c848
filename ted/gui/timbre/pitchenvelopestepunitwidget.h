#pragma once

#include "editorwidgetbase.h"

#include <QPointF>

#include <memory>

namespace Ui {
class PitchEnvelopeStepUnitWidget;
}

namespace kez::ted::gui {

class PitchEnvelopeEditorWidget;
class SimpleFader;

// One step of a pitch-envelope window: its name, a coarse and a fine fader
// over the one stored level (centred on 32768, one coarse step is 512) and a
// rate fader (the initial step has none). Coarse runs -64 to +64 and fine
// -256 to +256 for a loaded level, so that every level from 0 to 65535 has
// its exact pair; an edit of either stores the joined pair, kept within
// 0..65535.
class PitchEnvelopeStepUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // Raw coarse positions; 64 is the centre, shown as 0.
    static constexpr quint64 CoarseCentre = 64;
    static constexpr quint64 CoarseMaximum = 128;
    // Raw fine positions; 512 is the centre, shown as 0.
    static constexpr quint64 FineCentre = 512;
    static constexpr quint64 FineMaximum = 1023;
    static constexpr quint64 MaxLevel = 65535;

    // Takes the owner's container.
    PitchEnvelopeStepUnitWidget(int stepIndex, PitchEnvelopeEditorWidget *owner);
    ~PitchEnvelopeStepUnitWidget() override;

    // "Initial", "Attack", "Release".
    static const QStringList &stepNames();

    Category psCategory() const override;
    void setupParts() override;
    // Coarse and fine show one stored level: loading either shows both.
    void loadPartValue(EditorPartsMixin *part) override;
    void storePartValue(QWidget *widget, const QString &value) override;
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;

    int stepIndex() const { return m_stepIndex; }
    SimpleFader *coarseFader() const;
    SimpleFader *fineFader() const;
    SimpleFader *rateFader() const;
    // The stored level as x and the stored rate as y; a text that is no
    // number reads 0.
    QPointF graphPoint();

private:
    bool isLevelPart(const EditorPartsMixin *part) const;
    // Shows the stored level on both faders, storing nothing.
    void showLevel();

    std::unique_ptr<Ui::PitchEnvelopeStepUnitWidget> m_ui;
    PitchEnvelopeEditorWidget *m_owner;
    int m_stepIndex;
};

} // namespace kez::ted::gui
