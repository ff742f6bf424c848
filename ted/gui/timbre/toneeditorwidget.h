#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class ToneEditorWidget;
}

namespace kez::ted::gui {

class EditorPartsLineEdit;
class ToneDspEditorWidget;

// The editor of a tone: the timbre it plays (type and number) and the
// settings common to every timbre: name, level, system-effect sends and
// override, line select and the modulation-switch setting.
//
// The timbre-number list follows the timbre type: a type the user picks is
// stored first, then the list is refilled inside a write block, so that the
// passing selections of the refill are neither stored nor sent; when the
// stored number has no text in the new list, the first entry is selected and
// stored once, in the same undo step as the type. "Open Editor" on the number
// asks for the editor of the type's category. GUI thread only.
class ToneEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit ToneEditorWidget(QWidget *parent = nullptr);
    ~ToneEditorWidget() override;

    Category psCategory() const override;
    void setupParts() override;
    void registerItemStrings() override;
    // Hides what the parameter editor's tone page shows elsewhere or not at
    // all; on a synth tone the line-select lamp as well.
    void hideForParameterEditor() override;
    bool setPsDataValueFromParts(QWidget *widget, const QString &value) override;
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;
    // The timbre number is shown from the list of the stored type.
    void loadPartValue(EditorPartsMixin *part) override;
    // The base load, then the tone-number send to the sync part and the
    // loaded mark.
    void loadAllPartValues() override;

    // The strip of level, sends and line select that other pages take over.
    QWidget *commonBaseWidget() const;
    EditorPartsLineEdit *nameLineEdit() const;
    void hideSendAndLineSelect();
    void hideLineSelect();
    // The DSP list the embedded DSP editor reads; before setupParts().
    void setDspListPath(const QString &path);
    ToneDspEditorWidget *toneDspEditor() const { return m_toneDspEditor; }

    // While on, a reload selects the tone on the instrument's sync part.
    bool syncPartEnabled = true;

public Q_SLOTS:
    // A setting of a performance part changed: part 0's chorus (111) and
    // reverb (112) sends become the tone's, stored unsent and shown.
    void setFromPatch(uint part, uint id, const QString &text);
    // The performance switched part 1's DSP line: stored, sent and shown,
    // without being reported back.
    void setDspOnOffFromPatch(bool on);

Q_SIGNALS:
    // The tone's line select changed in the set; true for "DSP".
    void dspLineSelectChanged(bool dsp);
    // Any other tone parameter changed: its id and new value text.
    void parameterChanged(uint id, const QString &text);

private Q_SLOTS:
    void on_dspEditorPushButton_clicked();
    // The sync part as a 0-based index, saved to the settings at once.
    void saveSyncPart(int index);
    // The saved sync part; 0 when none is saved or it names no part.
    int loadSyncPart();
    void onPsDataChanged(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
                         uint index);

    // Shows the timbre-number list of the stored timbre type and points
    // "Open Editor" at that type's category (kept when the text names none).
    void reloadTimbreNumberWidget(const QString &timbreTypeText);

private:
    QString storedTimbreTypeText() const;
    // After the user changed the type: a stored number the new list does not
    // hold gives way to the list's first entry, stored and sent once.
    void keepTimbreNumberListed();

    std::unique_ptr<Ui::ToneEditorWidget> m_ui;
    ToneDspEditorWidget *m_toneDspEditor;
    // Set while a line-select change passes between tone and performance.
    bool m_lineSelectBusy = false;
    // Set while a line select that came from the performance is applied.
    bool m_lineSelectFromPatch = false;
};

} // namespace kez::ted::gui
