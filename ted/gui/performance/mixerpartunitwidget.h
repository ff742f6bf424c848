#pragma once

#include "editorwidgetbase.h"

#include <QList>

namespace Ui {
class MixerPartUnitWidget;
}

namespace kez::ted::gui {

class PartsSyncButton;
struct PerformancePartControls;
class PartToneSelection;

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
    // uses; `parent` is the strip's Qt parent (its row on the page).
    MixerPartUnitWidget(int part, QWidget *mixerEditor, QWidget *parent);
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
    // Part 1's tone number was sent to the instrument.
    void part1ToneSent();
    // A value of this strip's part (parts 1 to 4 only) changed in the set.
    void part1234Changed(uint part, uint item, const QString &text);
    // Part 1's DSP line switched: true while the master line is on too.
    void dspStateChangedForTone(bool on);

public Q_SLOTS:
    void setSyncButtonState(bool on);
    // Part 1 only: the tone by its index in the tone list, stored unsent,
    // unlinked and unrecorded; an index outside the list is ignored.
    void setPart1ToneAreaWithoutSend(int area);
    // Part 1 only: the DSP-line lamp (after the part-1 timbre check), stored
    // unsent, unlinked and unrecorded.
    void setPart1DspLineWithoutSend(bool on);
    // A value of this strip's part from elsewhere, stored unsent and shown;
    // another part, or an item without a control here, changes nothing.
    void setPart1234DataWithoutSend(uint part, uint item, const QString &text);
    // Shows the stored value of the item's control without storing it back;
    // an item without a control here does nothing.
    void reloadWidgetByPsId(uint id);

private Q_SLOTS:
    // Lets the user pick the part's tone in the data selector.
    void onToneSelectClicked();
    // The tone button shows the tone's area label and name on two lines.
    void setToneNameTextFromToneComboBoxText(const QString &text);
    void onSentPsData(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
                      uint index);
    // Reports parts 1 to 4 and keeps the parts on the DSP line together.
    void onChangedPsData(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
                         uint index);

private:
    PartToneSelection toneSelection();
    bool isLineOn(int part) const;
    // This part just joined the line: it takes the first other line part's
    // linked values, unsent.
    void joinDspLine(const BlockNumber &blocks, uint index);
    // This part's linked value goes unsent to every other part on the line.
    void spreadOverDspLine(uint id, const BlockNumber &blocks, uint index);
    void connectSetSignals();
    void createSyncButton();
    PerformancePartControls sharedControls() const;
    QList<MixerPartUnitWidget *> siblingUnits() const;

    Ui::MixerPartUnitWidget *m_ui;
    int m_part;
    QWidget *m_mixerEditor;
    PartsSyncButton *m_syncButton = nullptr;
};

} // namespace kez::ted::gui
