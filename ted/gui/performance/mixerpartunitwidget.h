#pragma once

#include "editorwidgetbase.h"

#include <QList>

namespace Ui {
class MixerPartUnitWidget;
}

namespace kez::ted::gui {

class PartsSyncButton;
struct PerformancePartControls;

// One part strip of the mixer page: part `part` (0..15, its block) with its
// switch, tone, tunings, DSP line, sends, pan and volume. The fine tune is
// shown as -99..+99 of its stored 0..1023. The strip's controls form the sync
// group named by its part index on the page's synchroniser. An edit of the
// volume, pan or reverb send is recorded together with the same control of
// every strip, since the DSP line may tie them together. GUI thread only.
class MixerPartUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // The items one DSP line ties together: volume, pan, reverb send.
    static const QList<uint> &dspLineLinkedIds();

    // `mixerEditor` is the mixer page whose strips and synchroniser the strip
    // uses; it is the strip's Qt parent.
    MixerPartUnitWidget(int part, QWidget *mixerEditor);
    ~MixerPartUnitWidget() override;

    Ui::MixerPartUnitWidget *ui() const { return m_ui; }
    int part() const { return m_part; }
    // Null before setupParts().
    PartsSyncButton *syncButton() const { return m_syncButton; }
    // The controls of dspLineLinkedIds(), in that order.
    QList<EditorPartsMixin *> dspLineLinkedParts() const;
    // The control of a part item that the performance page's part units also
    // show (tone, fine tune, volume, pan, sends, DSP line), or null.
    EditorPartsMixin *partOfPsId(uint id) const;

    void setupParts() override;
    void storePartValue(QWidget *widget, const QString &value) override;
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;
    void loadPartValue(EditorPartsMixin *part) override;
    Category psCategory() const override;

Q_SIGNALS:
    void allSyncStateChangeRequired(bool on);

public Q_SLOTS:
    void setSyncButtonState(bool on);
    // Shows the stored value of the item's control without storing it back;
    // an item without a control here does nothing.
    void reloadWidgetByPsId(uint id);

private:
    void createSyncButton();
    PerformancePartControls sharedControls() const;

    Ui::MixerPartUnitWidget *m_ui;
    int m_part;
    QWidget *m_mixerEditor;
    PartsSyncButton *m_syncButton = nullptr;
};

} // namespace kez::ted::gui
