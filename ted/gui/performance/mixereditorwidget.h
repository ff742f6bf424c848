#pragma once

#include "editorwidgetbase.h"

#include <QList>

namespace Ui {
class MixerEditorWidget;
}

namespace kez::ted::gui {

class MixerExtUnitWidget;
class MixerMasterUnitWidget;
class MixerPartUnitWidget;
class PatchEtcEffectUnitWidget;

// The mixer page of a performance: a detachable tab widget with the sixteen
// part strips, the analog-input and master strips at one common size on its
// "Mixer" page and the page's own effect unit on its "Effect" page. The part
// strips share the page's synchroniser, one sync lamp each. When the master
// DSP line switches, the parts on the line are evened: the first one's
// volume, pan and reverb send are sent again and stored unsent into the
// others. The page installs no value texts: the performance page's must be
// installed before setupParts(). GUI thread only.
//
// Driving order as for every editor: attach, reloadListItems(), setupParts()
// once.
class MixerEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit MixerEditorWidget(QWidget *parent = nullptr);
    ~MixerEditorWidget() override;

    Ui::MixerEditorWidget *ui() const { return m_ui; }
    // The sixteen part strips, part 1 first; empty before setupParts().
    QList<MixerPartUnitWidget *> partUnits() const { return m_partUnits; }
    // The input and master strips and the effect unit; null before setupParts().
    MixerExtUnitWidget *extUnit() const { return m_extUnit; }
    MixerMasterUnitWidget *masterUnit() const { return m_masterUnit; }
    PatchEtcEffectUnitWidget *effectUnit() const { return m_effectUnit; }

    void setupParts() override;
    // The part strips' sync lamps, part 1 first.
    QList<PartsSyncButton *> syncButtons() const override;
    Category psCategory() const override;

Q_SIGNALS:
    void part1ToneSent();
    void part1ToneAreaChangedFromExternal(int area);
    void part1DspLineChangedFromExternal(bool on);
    void part1234ChangedFromInternal(uint part, uint item, const QString &text);
    void part1234ChangedFromExternal(uint part, uint item, const QString &text);
    // True while both the master DSP line and part 1's line are on.
    void dspStateChangedForTone(bool on);

public Q_SLOTS:
    // Detached page windows first, then every child editor.
    void setDetachedWindowVisibles(bool visible) override;

protected:
    // A new translator retranslates the form: every present page its own text.
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    // The master DSP-line rule; any other key, or a set of another category,
    // is ignored.
    void onPsDataChanged(kez::ted::data::PsDataContainer *container, const QString &key);

private:
    // The steps of setupParts().
    void createPartUnits();
    void connectPartUnit(MixerPartUnitWidget *unit);
    void createMasterAndExtUnits();
    void equalizeStripSizes();
    void keepWholeStripHeight();
    void createEffectUnit();
    void setMixerTabIcon();
    // Sends the first line part's linked values again and stores them unsent
    // into every further part on the line.
    void evenDspLineParts(data::PsDataContainer *container);

    Ui::MixerEditorWidget *m_ui;
    QList<MixerPartUnitWidget *> m_partUnits;
    MixerExtUnitWidget *m_extUnit = nullptr;
    MixerMasterUnitWidget *m_masterUnit = nullptr;
    PatchEtcEffectUnitWidget *m_effectUnit = nullptr;
};

} // namespace kez::ted::gui
