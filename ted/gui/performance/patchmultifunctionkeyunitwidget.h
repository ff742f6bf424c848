#pragma once

#include "editorwidgetbase.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace Ui {
class PatchMultiFunctionKeyUnitWidget;
}

namespace kez::ted::gui {

class LookupComboBox;

// One multi-function key of a performance: its target and three arguments
// (items 180 to 183 in the key's block). The argument lists and labels follow
// the target; the Tone and Pitch Bend targets keep one 16-bit number in the
// second and third arguments (low byte, high byte). Changing the target or,
// for Tone, the zone resets the arguments to the target's defaults; loading,
// undo and redo only refill lists and labels. Before an argument is stored
// the instrument is asked which target the key holds: another one is adopted
// and the edit dropped; no answer drops the edit and reports it.
class PatchMultiFunctionKeyUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int KeyCount = 25;
    // The note of key 0 ("C  5").
    static constexpr int FirstKeyNote = 72;
    // Phrase 1 plays from keys 0 to 10 and stops on key 11, phrase 2 from
    // keys 12 to 22 and stops on key 23.
    static constexpr int LastPhrase1Key = 10;
    static constexpr int Phrase1StopKey = 11;
    static constexpr int FirstPhrase2Key = 12;
    static constexpr int LastPhrase2Key = 22;
    static constexpr int Phrase2StopKey = 23;

    PatchMultiFunctionKeyUnitWidget(int key, QWidget *parent = nullptr);
    ~PatchMultiFunctionKeyUnitWidget() override;

    Category psCategory() const override;
    void setupParts() override;
    // Installs nothing (the panel does); the framework refills the combos
    // with the table's texts next, so the remembered lists are forgotten.
    void registerItemStrings() override;
    void loadAllPartValues() override;
    void loadPartValue(EditorPartsMixin *part) override;
    bool setPsDataValueFromParts(QWidget *widget, const QString &value) override;
    void storePartValue(QWidget *widget, const QString &value) override;
    // The target and the three arguments, whatever the part.
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;

    int keyNumber() const { return m_keyNumber; }
    bool index3Available() const { return m_index3Available; }
    // Position of the stored target text among the target texts; 0 when absent.
    int currentTargetIndex() const;
    // The stored target's raw value.
    int targetValue() const;

public Q_SLOTS:
    // Takes the model's extended-argument flag and refills the lists.
    void updateByKeyboardInfo();
    // Keys 11 and 23 only: the phrase-stop face (just the group box with
    // "Phrase n Stop") or the normal face.
    void assignPhraseOff(bool on);

Q_SIGNALS:
    void targetChanged();

private Q_SLOTS:
    void onPsDataChanged(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
                         uint index);

private:
    QList<LookupComboBox *> argumentCombos() const;
    bool isArgument(const QWidget *widget) const;
    bool hasTwoByteArgument() const;
    // Refills the argument lists and labels of the stored target; with
    // resetValues the enabled arguments get their defaults, stored and sent.
    void refreshIndexParts(bool resetValues);
    // Tone only: the tone list trimmed by zone; with resetTone the zone's
    // default tone is stored and sent.
    void refreshToneList(bool resetTone);
    void resetArguments();
    // The default raw value the value-text table gives for the key.
    int defaultNumber(const QString &key) const;
    void storeTwoByteArgument(int number);
    void showArgumentTexts(LookupComboBox *combo, const QStringList &texts);
    void reloadCombo(LookupComboBox *combo);
    void trimTargets();
    void placeIndexRows(bool patternFirst);
    void relabel();
    // The key's target as the instrument holds it; false when it does not answer.
    bool readInstrumentTarget(int *target) const;

    std::unique_ptr<Ui::PatchMultiFunctionKeyUnitWidget> m_ui;
    int m_keyNumber;
    bool m_index3Available = false;
    // The texts each argument combo was last given.
    QHash<LookupComboBox *, QStringList> m_argumentTexts;
};

} // namespace kez::ted::gui
