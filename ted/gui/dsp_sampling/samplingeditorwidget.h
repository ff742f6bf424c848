#pragma once

#include "editorwidgetbase.h"
#include "splitpointtype.h"

#include <QList>

#include <memory>

namespace Ui {
class SamplingEditorWidget;
}

namespace kez::ted::gui {

class SamplingSplitUnitWidget;

// The editor of a user-sampling tone: the pitch and amplitude LFOs and the
// looper on the "ETC" tab, one split unit on each of the tabs "Split 1" to
// "Split 5" with a sync lamp on its right side, and the start, loop and end
// points of all splits on the "Points" tab. Before every load it makes sure
// the instrument holds the sampled wave in RAM and asks for the tone's
// sampling rate and channel layout, which the point panel and the split
// units need. GUI thread only; the instrument queries block until answered.
class SamplingEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int SplitCount = 5;
    // Assumed when the instrument does not tell the rate.
    static constexpr int DefaultSamplingRate = 42819;

    explicit SamplingEditorWidget(QWidget *parent = nullptr);
    ~SamplingEditorWidget() override;

    void setupParts() override;
    void loadAllPartValues() override;
    void registerItemStrings() override;
    QList<PartsSyncButton *> syncButtons() const override;
    Category psCategory() const override;

    // The unit of split `index` (0..4); the publish variant makes its own kind.
    virtual SamplingSplitUnitWidget *createSplitUnit(int index);
    // The set numbers under which the instrument is asked for a tone's wave
    // and sampling parameters.
    virtual ushort waveParamNumberOfTone(uint toneNumber);
    virtual ushort samplingNumberOfTone(uint toneNumber);

    // The instrument check and queries that precede every load: makes sure the
    // sampled wave is in RAM, then tells the point panel and the units the
    // tone's rate and channel layout. False, with nothing changed, when the
    // wave is not in RAM.
    bool updateWaveFormatFromInstrument();

    Ui::SamplingEditorWidget *editorForm() const { return m_ui.get(); }
    const QList<SamplingSplitUnitWidget *> &splitUnits() const { return m_splitUnits; }

public Q_SLOTS:
    void setDetachedWindowVisibles(bool visible) override;
    // Passes the point to the unit of that split; other indexes are ignored.
    void setSplitPoint(uint split, SplitPointType::E type, double position);

Q_SIGNALS:
    // Declared for editors that move points; this one never emits it.
    void pointChanged(uint split, SplitPointType::E type, double position);

private Q_SLOTS:
    void goToPointEdit();

private:
    void bindLfoAndLooper();
    void addSplitUnits();
    void addSyncButtons();
    void applyWaveFormat(int rate, bool stereo);

    std::unique_ptr<Ui::SamplingEditorWidget> m_ui;
    QList<SamplingSplitUnitWidget *> m_splitUnits;
    QList<PartsSyncButton *> m_syncButtonList;
};

} // namespace kez::ted::gui
