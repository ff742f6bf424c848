#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class SynthEnvelopeEditorWidget;
}

namespace kez::ted::gui {

class TvaEnvelopeSimpleGraph;

// The window of one synth tone envelope: nine level and time dials and a
// clock trigger over a read-only drawing of the envelope's five points. The
// drawing follows every change of one of the nine level and time values,
// read from the window's own block whatever block changed. Subclasses name
// the items and the title. GUI thread only.
class SynthEnvelopeEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // An index of 0 or more is the block of every part (an oscillator); -1
    // leaves the parts without a block.
    SynthEnvelopeEditorWidget(int index, QWidget *parent = nullptr);
    ~SynthEnvelopeEditorWidget() override;

    virtual QString title() const = 0;
    virtual int initLevelId() const = 0;
    virtual int attackTimeId() const = 0;
    virtual int attackLevelId() const = 0;
    virtual int decayTimeId() const = 0;
    virtual int sustainLevelId() const = 0;
    virtual int release1TimeId() const = 0;
    virtual int release1LevelId() const = 0;
    virtual int release2TimeId() const = 0;
    virtual int release2LevelId() const = 0;
    virtual int clockTriggerId() const = 0;
    // Whether the drawing shows a centre line (a pitch envelope).
    virtual bool isCenterLineVisible() const;

    Category psCategory() const override;
    void setupParts() override;
    void loadAllPartValues() override;
    void hideForParameterEditor() override;

    // A stored level on the drawing's scale 0 to 12287, and a stored time as
    // the drawing's rate 1023 (instant) to 0 (longest). Values above the
    // maximum count as the maximum; a maximum of 0 gives level 0 and rate 1023.
    static int graphLevel(uint value, uint maximum);
    static int graphRate(uint value, uint maximum);

protected:
    const dman::sysex::BlockNumber &blockNumber() const { return m_blocks; }

private Q_SLOTS:
    void updateGraph();
    void updateGraphOnChange(kez::dman::sysex::PS::Category category, uint id,
                             const kez::dman::sysex::BlockNumber &blocks);

private:
    QList<int> levelAndTimeIds() const;

    std::unique_ptr<Ui::SynthEnvelopeEditorWidget> m_ui;
    dman::sysex::BlockNumber m_blocks;
    TvaEnvelopeSimpleGraph *m_graph;
};

// The items and title of one kind of synth envelope window; the nine level
// and time ids and the clock trigger follow each other from the first.
struct SynthEnvelopeSpec
{
    const char *title; // "%1" stands for the oscillator index
    int initLevelId;
    bool centerLineVisible;
};

// A synth envelope window answering from one spec.
template <const SynthEnvelopeSpec &Spec>
class SpecifiedSynthEnvelopeEditorWidget : public SynthEnvelopeEditorWidget
{
public:
    using SynthEnvelopeEditorWidget::SynthEnvelopeEditorWidget;

    QString title() const override
    {
        const QString format = tr(Spec.title);
        return blockNumber().isEmpty() ? format : format.arg(blockNumber().first());
    }
    int initLevelId() const override { return Spec.initLevelId; }
    int attackTimeId() const override { return Spec.initLevelId + 1; }
    int attackLevelId() const override { return Spec.initLevelId + 2; }
    int decayTimeId() const override { return Spec.initLevelId + 3; }
    int sustainLevelId() const override { return Spec.initLevelId + 4; }
    int release1TimeId() const override { return Spec.initLevelId + 5; }
    int release1LevelId() const override { return Spec.initLevelId + 6; }
    int release2TimeId() const override { return Spec.initLevelId + 7; }
    int release2LevelId() const override { return Spec.initLevelId + 8; }
    int clockTriggerId() const override { return Spec.initLevelId + 9; }
    bool isCenterLineVisible() const override { return Spec.centerLineVisible; }
};

inline constexpr SynthEnvelopeSpec kSynthOscPitchEnvelopeSpec{QT_TRANSLATE_NOOP("kez::ted::gui::SynthEnvelopeEditorWidget",
                                                                                "OSC%1 Pitch Envelope"),
                                                              11, true};
inline constexpr SynthEnvelopeSpec kSynthOscFilterEnvelopeSpec{QT_TRANSLATE_NOOP("kez::ted::gui::SynthEnvelopeEditorWidget",
                                                                                 "OSC%1 Filter Envelope"),
                                                               31, false};
inline constexpr SynthEnvelopeSpec kSynthOscAmpEnvelopeSpec{QT_TRANSLATE_NOOP("kez::ted::gui::SynthEnvelopeEditorWidget",
                                                                              "OSC%1 Amp Envelope"),
                                                            48, false};
inline constexpr SynthEnvelopeSpec kSynthTotalFilterEnvelopeSpec{QT_TRANSLATE_NOOP("kez::ted::gui::SynthEnvelopeEditorWidget",
                                                                                   "Total-Filter Envelope"),
                                                                 79, false};

} // namespace kez::ted::gui
