#pragma once

#include "coarsefinepair.h"
#include "editorwidgetbase.h"

#include <QList>

#include <memory>

namespace Ui {
class WaveParamEditorWidget;
}

namespace kez::ted::gui {

class SimpleFader;

// The editor of a wave parameter set: rate, format, normalisation, the pitch
// as a coarse and a fine fader over one value and the original key; one of
// the four start blocks and one of the two loop blocks at a time, chosen by
// two selectors that are no parameters. Start address, loop top and loop end
// show in hexadecimal, halved for the PCM formats; the loop top shows as a
// whole part and an 8-bit fraction. The shown start or loop block can be
// copied and pasted into another block, also of another set. A value that
// would pass its parameter's range is stored at the range's end and shown as
// stored. GUI thread only.
class WaveParamEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit WaveParamEditorWidget(QWidget *parent = nullptr);
    ~WaveParamEditorWidget() override;

    void setupParts() override;
    void storePartValue(QWidget *widget, const QString &value) override;
    void loadPartValue(EditorPartsMixin *part) override;
    Category psCategory() const override;

    // True when the format box shows "PCM" or "PCM Reverse": the stored
    // points are then twice the shown ones.
    bool isPcmWaveFormat() const;

private Q_SLOTS:
    void changeStartBlock(int index);
    void changeLoopBlock(int index);
    void copyCurrentStartBlock();
    void pasteCurrentStartBlock();
    void copyCurrentLoopBlock();
    void pasteCurrentLoopBlock();

private:
    QList<EditorPartsMixin *> startBlockParts() const;
    QList<EditorPartsMixin *> loopBlockParts() const;
    // The stored text of the part as a number: 0 when it is no number.
    quint64 storedNumber(EditorPartsMixin *part);
    // The stored number halved for a PCM format.
    quint64 shownPoint(EditorPartsMixin *part);
    void showLoopTop();
    void storePoint(SimpleFader *fader, const QString &value);
    void storeLoopTop();
    void storePitch();
    // Loads the part again, unstored, after its value was limited.
    void showLimited(EditorPartsMixin *part);

    std::unique_ptr<Ui::WaveParamEditorWidget> m_ui;
    std::unique_ptr<CoarseFinePair> m_pitch;
};

} // namespace kez::ted::gui
