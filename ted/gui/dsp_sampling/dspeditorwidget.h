#pragma once

#include "dspalgorithmlist.h"
#include "editorwidgetbase.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QGroupBox;

namespace Ui {
class DspEditorWidget;
}

namespace kez::ted::data {
class DspParameter;
}

namespace kez::ted::gui {

class DspParameter7UnitWidget;
class DspParameterDelegate;
class EditorPartsDial2;
class EditorPartsLineEdit;

// The editor of one DSP effect: its name, its algorithm, the eight 7-bit
// parameters of that algorithm (one unit each), the rotary-switch assignment
// and the reverb send. It edits a DSP set; ToneDspEditorWidget edits the same
// items of a tone set. Every parameter id is read through the item-id
// virtuals, so one code serves both sets.
//
// The algorithm list offers either the normal algorithms or, while part 1 of
// the instrument plays a solo-synth timbre (type 5), the solo-synth ones. A
// choice is taken only once the instrument has told the timbre type and the
// offered list fits it. A choice made through the editor's own list sets the
// new algorithm's defaults and resets the rotary switch's assignment; an
// algorithm that arrives with its values (loading, undo, paste, a copy from
// the twin) keeps them. GUI thread only.
class DspEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // Which algorithms the list offers.
    enum AlgorithmListMode { NormalAlgorithms = 0, SoloSynthAlgorithms = 1, NotFiltered = 2 };

    explicit DspEditorWidget(QWidget *parent = nullptr);
    ~DspEditorWidget() override;

    // The form's sections that other pages reuse or hide.
    QGroupBox *rotaryGroupBox() const;
    EditorPartsLineEdit *nameLineEdit() const;
    EditorPartsDial2 *rotarySwOnValueDial() const;
    EditorPartsDial2 *rotarySwOffValueDial() const;

    // The algorithm whose name the set holds; null when the list has none of that name.
    const data::DspAlgorithm *currentAlgorithm() const;
    // Writes the short name of the set's algorithm as the DSP name, without an undo step.
    void setNameFromAlgorithm();

    // The list file read by registerItemStrings(); empty: the settings' path,
    // else the program's own list.
    void setDspListPath(const QString &path) { m_dspListPath = path; }
    QString dspListPath() const { return m_dspListPath; }
    int algorithmListMode() const { return m_algorithmListMode; }
    const data::DspAlgorithmList &algorithmList() const { return m_algorithmList; }
    const QList<DspParameter7UnitWidget *> &parameterUnits() const { return m_parameterUnits; }
    // True while the units follow an algorithm that arrived ahead of its values.
    bool isRefreshingUnits() const { return m_refreshingUnits; }

    // Whether the algorithm of that name is one of the solo-synth ones.
    static bool isSoloSynthAlgorithm(const QString &algorithmName);
    // How many units the first row holds for an algorithm of that name (the
    // parameters of a two-effect algorithm's first effect); 0 for two rows of four.
    static int parameterUnitFirstRowCount(const QString &algorithmName);

    // Gets the instrument ready before an algorithm change reaches it.
    virtual void prepareInstrumentForDspEdit();
    // A new value-text delegate of the edited set's parameters.
    virtual DspParameterDelegate *createParameterDelegate() const;
    virtual uint nameItemId() const { return 0; }
    virtual uint revSendItemId() const { return 1; }
    virtual uint rotarySwOnOffItemId() const { return 4; }
    virtual uint assignParameterIndexItemId() const { return 5; }
    virtual uint assignOnValueItemId() const { return 6; }
    virtual uint assignOffValueItemId() const { return 7; }
    virtual uint algorithmItemId() const { return 2; }
    virtual uint parameter7ItemId() const { return 3; }
    virtual int parameter7Count() const { return 8; }

    void setPartsToDefault(EditorPartsMixin *part) override;
    void setupParts() override;
    void loadAllPartValues() override;
    void hideForParameterEditor() override;
    void storePartValue(QWidget *widget, const QString &value) override;
    bool setPsDataValueFromParts(QWidget *widget, const QString &value) override;
    void registerItemStrings() override;
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;
    void loadPartValue(EditorPartsMixin *part) override;
    Category psCategory() const override;

    // Removes from the undo history the steps an algorithm change made
    // meaningless: a step that touched the assignment's target or values goes
    // with the unit values it recorded; a step that toggled the switch keeps
    // only the switch.
    void dropRotSwUndoItems();

public Q_SLOTS:
    void setRotSwVisibleByTimbre(kez::dman::sysex::PS::Category category);
    // Asks the instrument for part 1's timbre type and filters the list for
    // it; nothing happens when it does not answer.
    void reloadAlgorithmList();
    void reloadAlgorithmList(uint timbreType);
    // Asks for part 1's timbre type and refills the list for it without
    // choosing: the set keeps its algorithm, which the field names. Nothing
    // happens when the instrument does not answer (false).
    bool filterAlgorithmListForPart1();
    // Refills the list for the timbre type without choosing or writing
    // anything; the field names the set's algorithm, and a list that changed
    // clears the undo history.
    void filterAlgorithmList(uint timbreType);
    // Copies one value of a DSP set into a tone's DSP block or back, unsent.
    void syncDspData(kez::ted::data::PsDataContainer *other, const QString &key);
    void syncAllDspData(kez::ted::data::PsDataContainer *other);

Q_SIGNALS:
    // True when the normal algorithms are offered, false for the solo-synth ones.
    void algorithmTypeChanged(bool normal);
    // A choice from a list that no longer fitted part 1's timbre type was
    // refused: nothing was stored, and the list now offers what fits.
    void algorithmChoiceRefused(const QString &algorithm, int timbreType);

private Q_SLOTS:
    void onPsDataChanged(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
                         uint index);
    void algorithmChanged();
    void rotSwTargetChanged();
    void onRotSwValueChanged();
    void onChangeRotSwValueComboBoxIndex(int index);
    void updateParam7DialsStartValue();

protected:
    // Takes a part's value unless the algorithm list does not fit the
    // instrument's timbre; false when nothing was stored.
    bool acceptPartValue(QWidget *widget, const QString &value);
    // Gives the units the current algorithm's parameters (with their
    // defaults), refills the assignment targets and lays the units out.
    void applyAlgorithmToUnits(bool applyDefaults);
    void layoutParameterUnits(int firstRowCount);
    // Selects in the value list of a rotary-switch value dial the entry of its stored value.
    void updateRotSwValueComboBox(EditorPartsMixin *part);

private:
    // The algorithm list shows the set's algorithm, also one it does not offer.
    void showStoredAlgorithm();
    // Whether the list offers the algorithms the timbre type can use.
    bool listOffersFor(uint timbreType) const;
    // Fills the list with the algorithms the timbre type can use, writing
    // nothing; false when it offers them already.
    bool refillAlgorithmList(uint timbreType);
    // Part 1's timbre type; none (logged) when the instrument does not answer.
    static std::optional<uint> part1TimbreTypeForList();
    void applyAlgorithm(bool applyDefaults, bool keepAssignment);
    // Units, targets and layout follow an algorithm that came with its values.
    void refreshUnitsFromSet();
    void connectTargetList();
    void disconnectTargetList();
    bool isRotarySwitchPart(const EditorPartsMixin *part) const;
    // The assigned parameter index (0 = "OFF") the set holds; -1 without a container.
    int storedTarget() const;
    // The current algorithm's parameter at the index; null beyond its parameters or the units.
    const data::DspParameter *assignableParameter(int target) const;
    QStringList offeredAlgorithms(bool soloSynth) const;
    // The key of this set that a DSP key of the other set stands for; empty
    // when there is none (same kind of set, or not a DSP key).
    QString counterpartKey(const data::PsDataContainer &other, const QString &key) const;
    // Takes the other set's algorithm when it differs, unsent.
    void syncAlgorithmFrom(data::PsDataContainer *other);

    std::unique_ptr<Ui::DspEditorWidget> m_ui;
    data::DspAlgorithmList m_algorithmList;
    QList<DspParameter7UnitWidget *> m_parameterUnits;
    QString m_dspListPath;
    bool m_loadingValues = false;
    bool m_partsSetUp = false;
    int m_algorithmListMode = NotFiltered;
    // True while the algorithm part's own value is being stored.
    bool m_storingAlgorithmFromPart = false;
    bool m_refreshingUnits = false;
};

} // namespace kez::ted::gui
