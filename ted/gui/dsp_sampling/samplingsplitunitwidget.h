#pragma once

#include "editorwidgetbase.h"
#include "splitpointtype.h"

#include <QList>
#include <QPair>

#include <memory>

namespace Ui {
class SamplingSplitUnitWidget;
}

namespace kez::ted::gui {

class SamplingChannelPanPart;

// The controls of one split of a user-sampling tone: 25 items of block
// {split}. Blocks 0..4 hold the left (or only) channel of splits 0..4 and
// blocks 5..9 the right channel of a stereo tone, which the looper channel
// item marks. A stereo split shows one pan for both channels: the dial
// shows left + right - 64 and stores max(p - 63, 0) and min(p + 64, 127) into
// the two blocks, both sent; every such edit is one undo step over both
// blocks. Fine tune is shown in half steps of its stored -512..512, coarse
// tune within 24 steps of its centre. The unit's parts form the sync group
// named by its index on the synchroniser of its parent editor. GUI thread only.
class SamplingSplitUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int SplitCount = 5;
    static constexpr int CoarseSpan = 24;
    static constexpr int FineOffset = 256;
    static constexpr int FineMaximum = 511;
    static constexpr int CentrePan = 64;

    // `index` is the split, 0..4. The unit's group goes to the synchroniser it
    // shares with the editor that adds it as a child.
    explicit SamplingSplitUnitWidget(int index, QWidget *parent = nullptr);
    ~SamplingSplitUnitWidget() override;

    void setPartsToDefault(EditorPartsMixin *part) override;
    void setupParts() override;
    void storePartValue(QWidget *widget, const QString &value) override;
    void loadPartValue(EditorPartsMixin *part) override;
    Category psCategory() const override;
    // The pan of a stereo split changes with the other channel's pan.
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;

    // A point of this split moved elsewhere; nothing to show here.
    virtual void setPoint(SplitPointType::E type, double position);
    // Remembered only: pans read the channel layout from the set each time.
    virtual void setStereo(bool stereo);
    Ui::SamplingSplitUnitWidget *splitForm() const { return m_ui.get(); }

    int splitIndex() const { return m_splitIndex; }
    bool isStereo() const { return m_stereo; }
    // The block of the other channel.
    int pairedSplitIndex() const;
    bool isLeftChannel() const;
    // The invisible part bound to the other channel's pan.
    EditorPartsMixin *pairedPanPart() const;
    // The 25 controls with their items, in the order they are bound.
    QList<QPair<int, EditorPartsMixin *>> boundParts() const;

Q_SIGNALS:
    // "Edit Points" was pressed.
    void pointEditRequired();
    // Declared for units that edit points; this one never emits it.
    void pointChanged(uint split, SplitPointType::E type, double position);

private:
    // Read from the set on every use.
    bool isStereoTone() const;
    void loadStereoPan();
    void storeStereoPan();
    void setupTuneRanges();

    std::unique_ptr<Ui::SamplingSplitUnitWidget> m_ui;
    int m_splitIndex;
    bool m_stereo = false;
    SamplingChannelPanPart *m_pairedPan = nullptr;
};

} // namespace kez::ted::gui
