#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class LayerToneOscUnitWidget;
}

namespace kez::ted::gui {

class LayerToneEditorWidget;

// One layer of a layer tone (block {index}): on/off, the split it plays
// (whose editor its box can ask for), offsets, coarse and fine tune, key and
// velocity ranges kept in order, and on the second layer of each pair the
// pair's pitch lock. The fine tune shows the stored value at half
// resolution. A layer can be copied and pasted into another; the six units
// share one copy. Every part of the layer is in the sync group named after
// its index. GUI thread only.
class LayerToneOscUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // The clipboard key under which the units keep a copied layer.
    static constexpr const char *OscClipKey = "Osc";
    // The coarse tune's reach either side of its centre, in semitones.
    static constexpr int CoarseTuneReach = 24;
    // The fine-tune dial's centre position.
    static constexpr int FineTuneCentre = 256;

    // The editor is the unit's Qt parent unless a `host` widget inside it is
    // given; adding the unit to the editor attaches the container and sets
    // the unit up.
    LayerToneOscUnitWidget(int index, LayerToneEditorWidget *parent, QWidget *host = nullptr);
    ~LayerToneOscUnitWidget() override;

    Category psCategory() const override;
    void setupParts() override;
    void storePartValue(QWidget *widget, const QString &value) override;
    void loadPartValue(EditorPartsMixin *part) override;
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;

    int oscIndex() const { return m_oscIndex; }
    LayerToneEditorWidget *layerToneEditor() const { return m_layerToneEditor; }
    // The container of all the layer's controls.
    QWidget *oscWidget() const;

protected:
    // The parameter the split box edits.
    virtual uint splitNumberItemId() const;

    Ui::LayerToneOscUnitWidget *form() const { return m_ui.get(); }
    QVector<ushort> oscBlock() const { return {ushort(m_oscIndex)}; }

    // A range bound's default is picked like any other value, so that the
    // range stays in order; other parts take the base default.
    bool defaultsAsEdit(EditorPartsMixin *part) const override;

    std::unique_ptr<Ui::LayerToneOscUnitWidget> m_ui;

private Q_SLOTS:
    void copyOscBlock();
    // Writes the copied layer into this one (stored and sent, one undo step)
    // and shows it; without a copy nothing is written.
    void pasteOscBlock();

private:
    void registerLayerParts();
    void setUpTuneDials();
    void registerPitchLock();
    // The other bound of a key or velocity range, or null for other widgets.
    QWidget *rangePartner(const QWidget *bound) const;
    bool isLowBound(const QWidget *bound) const;
    // Moves the bounds of the range the edited bound belongs to into order
    // (shown only) and stores what changed, the edited bound first.
    void storeOrderedRange(QWidget *edited);
    void showFineTune();

    const int m_oscIndex;
    LayerToneEditorWidget *const m_layerToneEditor;
};

} // namespace kez::ted::gui
