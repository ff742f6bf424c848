/*
 * Edits one DSP set: it offers the algorithms that suit part 1's timbre type, shows a unit for
 * each parameter of the chosen one that has room, and lets a rotary switch drive one of these
 * parameters. A part's value goes into the data container, whose change signal comes back to refit
 * the units or to rewrite the parameter the switch drives. Flags tell that return path whether an
 * algorithm was chosen in the list or came with a load, and write blocks keep mere display changes
 * out of the set. The item strings must be registered before algorithms can be looked up.
 */
#include "dspeditorwidget.h"

#include "dspalgorithmlistcache.h"
#include "dspparameter7unitwidget.h"
#include "dspparameterdelegate.h"
#include "dspsamplinglogging.h"
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editorpartslineedit.h"
#include "editorpartsundobufferitem.h"
#include "instrumenthandshakes.h"
#include "lookupcombobox.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "psresources.h"
#include "pstemplate.h"
#include "samplingfunctions.h"
#include "sendholdscope.h"
#include "simplefader.h"
#include "stylechangereplay.h"
#include "toneeditorsettings.h"
#include "ui_dspeditorwidget.h"
#include "undobuffer.h"
#include "writeblockscope.h"

#include <QGridLayout>
#include <QHash>
#include <QScopedValueRollback>

#include <algorithm>
#include <optional>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::DspAlgorithm;
using data::DspParameter;
using data::PsDataContainer;
using data::PsItemStringTable;

constexpr uint kDspSoloSynthTimbreType = 5;
constexpr int kDspChangedItemId = 8; // DSP sets only: marks a set the editor has loaded
// The switch's target and its on and off values are addressed with this block; the on/off state
// itself is read with an empty one.
const QVector<ushort> kDspAssignmentBlock{1};

const QString kDspBuiltInListPath = QStringLiteral(":/dsp/dsp.lst");
const QString kDspSoloSynthMark = QStringLiteral("solo-synth");
const QString kDspNormalDefaultAlgorithm = QStringLiteral("Delay");
const QString kDspSoloSynthDefaultAlgorithm = QStringLiteral("Solo-Synth Bypass");
const QString kDspSetKeyMark = QStringLiteral("|DSP_DSP_");
const QString kToneDspKeyMark = QStringLiteral("|TONE_DSP_");
const QString kDspNameKeyMark = QStringLiteral("_DSP_NAME");
const QString kDspAlgorithmKeyMark = QStringLiteral("_DSP_ALGORITHM|");
// Index 15 is the last of the kDspNameLength characters, so the two constants must change
// together.
const QString kDspNameLastCharacterMark = QStringLiteral("_DSP_NAME|15");
constexpr uint kDspNameLength = 16;

constexpr int kDspUnitColumns = 4;
constexpr int kDspUnitHorizontalSpacing = 3;
constexpr int kDspUnitVerticalSpacing = 10;

// The units on the first row of the two-effect algorithms (and of two single
// effects whose parameters read better split): the second effect starts row two.
struct DspFirstRowEntry
{
    const char *name;
    // With 3, units 0 to 2 belong on row 0 and those from unit 3 on go to row 1.
    int firstRow;
};
// The names are looked up exactly as the algorithm list spells them, case included. An algorithm
// without an entry gets the plain grid of four columns.
constexpr DspFirstRowEntry kDspFirstRowTable[] = {
    {"Wah", 2},
    {"Chorus", 3},
    {"Wah-Compressor", 3},
    {"Wah-Distortion", 3},
    {"Wah-Chorus", 3},
    {"Wah-Flanger", 3},
    {"Wah-Reflection", 3},
    {"Wah-Tremolo", 3},
    {"Wah-Auto Pan", 3},
    {"Chorus-Auto Pan", 3},
    {"Flanger-Auto Pan", 3},
    {"Tremolo-Distortion", 3},
    {"Tremolo-Chorus", 3},
    {"Tremolo-Flanger", 3},
    {"Compressor-Wah", 2},
    {"Compressor-Chorus", 2},
    {"Compressor-Flanger", 2},
    {"Compressor-Tremolo", 2},
    {"Compressor-Auto Pan", 2},
    {"Distortion-Wah", 2},
    {"Distortion-Chorus", 2},
    {"Distortion-Flanger", 2},
    {"Distortion-Tremolo", 2},
    {"Distortion-Auto Pan", 2},
    {"Reflection-Auto Pan", 2},
};

} // namespace

DspEditorWidget::DspEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::DspEditorWidget>())
{
    m_ui->setupUi(this);
    // Turning one of these dials can also rewrite the parameter the switch drives, so a press
    // records the starting values of the units' dials as well.
    connect(m_ui->rotarySwOnValueDial, &QAbstractSlider::sliderPressed, this,
            &DspEditorWidget::updateParam7DialsStartValue);
    connect(m_ui->rotarySwOffValueDial, &QAbstractSlider::sliderPressed, this,
            &DspEditorWidget::updateParam7DialsStartValue);
}

DspEditorWidget::~DspEditorWidget() = default;

QGroupBox *DspEditorWidget::rotaryGroupBox() const
{
    return m_ui->rotaryGroupBox;
}

EditorPartsLineEdit *DspEditorWidget::nameLineEdit() const
{
    return m_ui->name;
}

EditorPartsDial2 *DspEditorWidget::rotarySwOnValueDial() const
{
    return m_ui->rotarySwOnValueDial;
}

EditorPartsDial2 *DspEditorWidget::rotarySwOffValueDial() const
{
    return m_ui->rotarySwOffValueDial;
}

EditorWidgetBase::Category DspEditorWidget::psCategory() const
{
    return PS::Dsp;
}

DspParameterDelegate *DspEditorWidget::createParameterDelegate() const
{
    return new DspParameterDelegate;
}

// --- registration ----------------------------------------------------------------

void DspEditorWidget::registerItemStrings()
{
    // The first path that is not empty wins: the one set on the editor, then the one in the
    // settings, then the built-in list.
    QString path = m_dspListPath;
    if (path.isEmpty() && data::g_toneEditorSettings)
        path = data::g_toneEditorSettings->cache.value(QStringLiteral("DspListPath")).toString();
    if (path.isEmpty()) {
        // Without a list of its own the editor offers the program's list.
        dman::sysex::initPsResources();
        path = kDspBuiltInListPath;
    }
    // Every editor offering the list shares one reading of its files.
    m_algorithmList = data::DspAlgorithmListCache::load(path);
    qCDebug(lcDspSampling) << "DSP list" << path << "holds" << m_algorithmList.size() << "algorithms";

    // The ids go in beside the names because a set holds an algorithm as a number:
    // setNameFromAlgorithm looks that number up with findById, while currentAlgorithm goes by the
    // text.
    QList<int> ids;
    for (const DspAlgorithm &algorithm : m_algorithmList.algorithms())
        ids.append(algorithm.id);
    PsItemStringTable::setItems(psCategory(), int(algorithmItemId()), m_algorithmList.names(), ids);

    DspParameterDelegate *values = createParameterDelegate();
    values->fill(m_algorithmList);
    values->setKind(DspParameterDelegate::ParameterValues);
    PsItemStringTable::setDelegate(psCategory(), int(parameter7ItemId()), values);

    // A second delegate over the same algorithms supplies the entries of the switch's target list,
    // which change with the algorithm; applyAlgorithm updates them.
    DspParameterDelegate *targets = createParameterDelegate();
    targets->fill(m_algorithmList);
    targets->setKind(DspParameterDelegate::AssignmentTargets);
    PsItemStringTable::setDelegate(psCategory(), int(assignParameterIndexItemId()), targets);
}

void DspEditorWidget::setupParts()
{
    registerParts(m_ui->name, nameItemId(), {}, 0);
    registerParts(m_ui->algorithm, algorithmItemId(), {}, 0);
    registerParts(m_ui->reverbSend, revSendItemId(), {}, 0);
    registerParts(m_ui->rotarySwOnOff, rotarySwOnOffItemId(), {}, 0);
    registerParts(m_ui->rotarySwTarget, assignParameterIndexItemId(), kDspAssignmentBlock, 0);
    registerParts(m_ui->rotarySwOnValueDial, assignOnValueItemId(), kDspAssignmentBlock, 0);
    registerParts(m_ui->rotarySwOffValueDial, assignOffValueItemId(), kDspAssignmentBlock, 0);

    // Made in the box they are laid out in: moving the styled units there
    // would style them again. They get the events of that restyle.
    m_parameterUnits.clear();
    for (int i = 0; i < parameter7Count(); ++i) {
        auto *unit = new DspParameter7UnitWidget(i, this, m_ui->parameter7Base);
        addChildEditor(unit);
        m_parameterUnits.append(unit);
    }
    // No algorithm has been applied yet, so the units start in the plain grid.
    layoutParameterUnits(0);
    for (DspParameter7UnitWidget *unit : std::as_const(m_parameterUnits))
        replayStyleChange(unit);

    // The unique connections from here on keep a repeated run of this method from making a slot
    // run twice for one signal.
    if (m_psDataContainer)
        connect(m_psDataContainer,
                qOverload<PS::Category, uint, dman::sysex::BlockNumber, uint>(&PsDataContainer::changed), this,
                &DspEditorWidget::onPsDataChanged, Qt::UniqueConnection);
    connect(m_ui->rotarySwOnValueComboBox, &QComboBox::currentIndexChanged, this,
            &DspEditorWidget::onChangeRotSwValueComboBoxIndex, Qt::UniqueConnection);
    connect(m_ui->rotarySwOffValueComboBox, &QComboBox::currentIndexChanged, this,
            &DspEditorWidget::onChangeRotSwValueComboBoxIndex, Qt::UniqueConnection);
    connectTargetList();
    // The list offers what part 1's tone can use when it opens, whatever
    // part 1 played when the editor was built or last loaded.
    connect(m_ui->algorithm, &EditorPartsComboBox::popupAboutToShow, this,
            &DspEditorWidget::filterAlgorithmListForPart1, Qt::UniqueConnection);

    addCopyAndPasteGroup(this, tr("All DSP"), QStringLiteral(".*"));
    addCopyAndPasteGroup(m_ui->algorithmGroupBox, tr("Algorithm & Parameters"),
                         QStringLiteral("_DSP_((ALGORITHM)|(PARAMETER7))"));

    // This mode matches neither list, so the next call is sure to fill the box; timbre type 0
    // brings in the normal algorithms.
    m_algorithmListMode = NotFiltered;
    reloadAlgorithmList(0);
    // Until this is set, loadAllPartValues neither asks for part 1's timbre type nor marks the set
    // as changed.
    m_partsSetUp = true;
}

void DspEditorWidget::hideForParameterEditor()
{
    m_ui->nameBase->hide();
    m_ui->revSendBase->hide();
    m_ui->rotaryGroupBox->hide();
    EditorWidgetBase::hideForParameterEditor();
}

// --- the algorithm and its list ------------------------------------------------

const DspAlgorithm *DspEditorWidget::currentAlgorithm() const
{
    if (!m_psDataContainer)
        return nullptr;
    // Looked up by the text in the set, not by the list box, which may show no entry when the
    // stored algorithm is not on offer. The result is null for a name the algorithm list lacks,
    // and callers must check it.
    return m_algorithmList.findByName(m_psDataContainer->valueText(int(algorithmItemId()), {}, 0));
}

void DspEditorWidget::setNameFromAlgorithm()
{
    if (!m_psDataContainer)
        return;
    const DspAlgorithm *algorithm = m_algorithmList.findById(m_psDataContainer->value(int(algorithmItemId()), {}, 0));
    // The name follows from the algorithm, so changing it here leaves no undo step. An unknown
    // algorithm id leaves the name as it is.
    UndoBuffer::SuspendScope suspended(undoBuffer());
    if (algorithm)
        m_ui->name->setTextAndApply(algorithm->shortName);
}

bool DspEditorWidget::isSoloSynthAlgorithm(const QString &algorithmName)
{
    // The mark is in lower case, so the name is lowered first: "Solo-Synth Bypass" contains it,
    // "Delay" does not.
    return algorithmName.toLower().contains(kDspSoloSynthMark);
}

QStringList DspEditorWidget::offeredAlgorithms(bool soloSynth) const
{
    QStringList offered;
    const QStringList names = PsItemStringTable::texts(psCategory(), int(algorithmItemId()));
    for (const QString &name : names) {
        // Comparing the two flags puts a name into exactly one of the two lists, whichever is
        // asked for.
        if (isSoloSynthAlgorithm(name) == soloSynth)
            offered.append(name);
    }
    return offered;
}

bool DspEditorWidget::listOffersFor(uint timbreType) const
{
    // Type 5 wants the solo-synth list and other types the normal one. NotFiltered equals neither,
    // so a list not yet filtered counts as wrong for both.
    return m_algorithmListMode
        == (timbreType == kDspSoloSynthTimbreType ? SoloSynthAlgorithms : NormalAlgorithms);
}

bool DspEditorWidget::refillAlgorithmList(uint timbreType)
{
    // False tells the callers that the list already fits; they then leave the shown choice and the
    // undo buffer alone.
    if (listOffersFor(timbreType))
        return false;
    const bool soloSynth = timbreType == kDspSoloSynthTimbreType;
    // Set before the signal goes out, so that a slot which comes back here with the same type
    // finds the list already matching and does not refill it again.
    m_algorithmListMode = soloSynth ? SoloSynthAlgorithms : NormalAlgorithms;
    emit algorithmTypeChanged(!soloSynth);
    // Refilling passes through other items; none of them is a choice.
    WriteBlockScope block(m_psDataContainer);
    m_ui->algorithm->setItemTexts(offeredAlgorithms(soloSynth));
    return true;
}

void DspEditorWidget::filterAlgorithmList(uint timbreType)
{
    if (!refillAlgorithmList(timbreType))
        return;
    // The refill has left the box on some item, so the stored algorithm is shown again. The undo
    // steps were made under the other list and are dropped with it.
    showStoredAlgorithm();
    if (UndoBuffer *buffer = undoBuffer())
        buffer->clear();
}

bool DspEditorWidget::filterAlgorithmListForPart1()
{
    const std::optional<uint> type = part1TimbreTypeForList();
    if (type)
        filterAlgorithmList(*type);
    // Tells whether the timbre type could be read, not whether the list changed.
    return type.has_value();
}

void DspEditorWidget::reloadAlgorithmList(uint timbreType)
{
    // Unlike filterAlgorithmList, this may also choose: outside a load, a box left without a
    // current item is set to its first entry.
    if (!refillAlgorithmList(timbreType))
        return;
    if (m_loadingValues) {
        // Loading only filters: the set keeps its algorithm, which the field names.
        showStoredAlgorithm();
    } else if (m_ui->algorithm->currentIndex() < 0 && m_ui->algorithm->count() > 0) {
        m_ui->algorithm->setCurrentIndex(0); // a change request like the user's choice
    }
    if (UndoBuffer *buffer = undoBuffer())
        buffer->clear();
}

void DspEditorWidget::showStoredAlgorithm()
{
    if (!m_psDataContainer)
        return;
    // Covers both ways of showing the algorithm, since moving the box's index would otherwise
    // count as a choice and be written to the set.
    WriteBlockScope block(m_psDataContainer);
    const QString stored = m_psDataContainer->valueText(int(algorithmItemId()), {}, 0);
    // MatchFixedString by itself ignores case; the second flag makes the comparison exact.
    if (m_ui->algorithm->findText(stored, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) {
        // The base class is called directly because this class's loadPartValue hands the algorithm
        // box back to this method, which would recurse without end.
        EditorWidgetBase::loadPartValue(m_ui->algorithm);
        return;
    }
    // Not offered (another timbre type's list, or a name the list lacks): no
    // entry is chosen, and the field names what the set holds.
    m_ui->algorithm->setCurrentIndex(-1);
    m_ui->algorithm->setEditText(stored);
}

std::optional<uint> DspEditorWidget::part1TimbreTypeForList()
{
    // An empty optional stands for a failed read. A number such as 0 could not, because it would
    // be taken for a normal timbre and could swap the list.
    const int type = queryPart1TimbreType();
    if (type < 0) {
        qCDebug(lcDspSampling) << "no timbre type of part 1: the algorithm list stays";
        return std::nullopt;
    }
    return uint(type);
}

void DspEditorWidget::reloadAlgorithmList()
{
    if (const std::optional<uint> type = part1TimbreTypeForList())
        reloadAlgorithmList(*type);
}

// --- accepting and defaults ------------------------------------------------------

bool DspEditorWidget::acceptPartValue(QWidget *widget, const QString &value)
{
    if (widget == m_ui->algorithm) {
        // The type is asked for at the moment of choice, since part 1 may have got another tone
        // after the list was filled. An unknown type refuses the choice and puts the stored
        // algorithm back in the box.
        const int type = queryPart1TimbreType();
        if (type < 0) {
            qCDebug(lcDspSampling) << "no timbre type of part 1: the algorithm choice is refused";
            showStoredAlgorithm();
            return false;
        }
        // If the box was filled for type 5 and part 1 now has another type, the solo-synth choice
        // is dropped, the normal algorithms are filled in and the signal reports the refused name.
        if (!listOffersFor(uint(type))) {
            // The list was filled for another timbre: the choice was made
            // from entries part 1 cannot play, and nobody chose from the new ones.
            filterAlgorithmList(uint(type));
            emit algorithmChoiceRefused(value, type);
            return false;
        }
        // The store makes the container announce the new algorithm, and algorithmChanged reads
        // this flag to tell a choice, which brings default values, from a load or undo, which
        // brings its own. The rollback restores the flag on leaving.
        QScopedValueRollback<bool> fromPart(m_storingAlgorithmFromPart, true);
        EditorWidgetBase::storePartValue(widget, value);
        return true;
    }
    EditorWidgetBase::storePartValue(widget, value);
    // onPsDataChanged does not react to the switch's own item, so the assigned parameter is
    // rewritten from here. The store has to come first, because the new state is read back from
    // the set.
    if (widget == m_ui->rotarySwOnOff)
        onRotSwValueChanged();
    return true;
}

void DspEditorWidget::storePartValue(QWidget *widget, const QString &value)
{
    // Same path as setPsDataValueFromParts, but the answer whether the value was accepted is
    // dropped.
    acceptPartValue(widget, value);
}

bool DspEditorWidget::setPsDataValueFromParts(QWidget *widget, const QString &value)
{
    return acceptPartValue(widget, value);
}

void DspEditorWidget::setPartsToDefault(EditorPartsMixin *part)
{
    // The algorithm's default depends on which list is on offer, so it is handled here once the
    // list has been filtered; until then the base class decides.
    if (part != m_ui->algorithm || m_algorithmListMode == NotFiltered) {
        EditorWidgetBase::setPartsToDefault(part);
        return;
    }
    const QString name = m_algorithmListMode == NormalAlgorithms ? kDspNormalDefaultAlgorithm
                                                                 : kDspSoloSynthDefaultAlgorithm;
    // If the list in use lacks the default's name, the current choice stays.
    if (m_ui->algorithm->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        return;
    m_ui->algorithm->setValueFromString(name); // reaches the set like a choice
}

bool DspEditorWidget::isRotarySwitchPart(const EditorPartsMixin *part) const
{
    return part == m_ui->rotarySwOnOff || part == m_ui->rotarySwTarget || part == m_ui->rotarySwOnValueDial
        || part == m_ui->rotarySwOffValueDial;
}

QList<EditorPartsMixin *> DspEditorWidget::partsChangedWith(EditorPartsMixin *part)
{
    QList<EditorPartsMixin *> parts{part};
    // The switch and its two dials count too, because a change of either can rewrite the assigned
    // parameter. The target list does not: choosing a target leaves the parameter values alone.
    const bool rewritesUnits = part == m_ui->algorithm || part == m_ui->rotarySwOnOff
        || part == m_ui->rotarySwOnValueDial || part == m_ui->rotarySwOffValueDial;
    if (!rewritesUnits)
        return parts;
    // An algorithm choice rewrites only the parameters the chosen algorithm
    // has: a step that held the others would write (and send) them again on
    // every undo and redo, as the old algorithm's values under the new one.
    int rewritten = int(m_parameterUnits.size());
    // The box already shows the new choice here. With eight units and a chosen algorithm of five
    // parameters, the step holds the parts of units 0 to 4; a name the list lacks keeps the whole
    // number of units.
    if (part == m_ui->algorithm) {
        if (const DspAlgorithm *chosen = m_algorithmList.findByName(m_ui->algorithm->currentText()))
            rewritten = int(chosen->parameters.params7.size());
    }
    for (int i = 0; i < rewritten && i < m_parameterUnits.size(); ++i) {
        if (EditorPartsMixin *active = m_parameterUnits.at(i)->activePart())
            parts.append(active);
    }
    return parts;
}

// --- changes of the set ------------------------------------------------------------

void DspEditorWidget::onPsDataChanged(PS::Category category, uint id, dman::sysex::BlockNumber, uint)
{
    if (category != psCategory())
        return;
    // Writing a parameter from onRotSwValueChanged raises this signal again under another item id,
    // which matches no branch, so the chain ends there.
    if (id == algorithmItemId())
        algorithmChanged();
    else if (id == assignOnValueItemId() || id == assignOffValueItemId())
        onRotSwValueChanged();
}

void DspEditorWidget::algorithmChanged()
{
    // A copy from another set is held back from the instrument: so is its preparation.
    if (m_psDataContainer && m_psDataContainer->sendBlock() >= 0)
        prepareInstrumentForDspEdit();
    if (!m_storingAlgorithmFromPart) {
        // The algorithm came with its values (load, undo, paste, copy): keep them.
        refreshUnitsFromSet();
        return;
    }
    // The defaults written now are part of the algorithm choice, whose undo step already includes
    // the units' parts (see partsChangedWith); separate steps would split one action.
    UndoBuffer::SuspendScope suspended(undoBuffer());
    applyAlgorithmToUnits(true);
}

void DspEditorWidget::refreshUnitsFromSet()
{
    {
        // The values in the set are the ones to keep, so fitting the units to the algorithm must
        // not write anything back. The switch's stored target is kept too.
        WriteBlockScope block(m_psDataContainer);
        applyAlgorithm(false, true);
    }
    // The values that come with the algorithm may still be on their way
    // (undo, paste and copies write the algorithm first).
    QScopedValueRollback<bool> refreshing(m_refreshingUnits, true);
    for (DspParameter7UnitWidget *unit : std::as_const(m_parameterUnits))
        unit->loadAllPartValues();
}

void DspEditorWidget::applyAlgorithmToUnits(bool applyDefaults)
{
    // While loading, the switch keeps its stored target. After a choice in the list it goes back
    // to OFF, because the same number would name some other parameter of the new algorithm.
    applyAlgorithm(applyDefaults, m_loadingValues);
}

void DspEditorWidget::applyAlgorithm(bool applyDefaults, bool keepAssignment)
{
    const DspAlgorithm *algorithm = currentAlgorithm();
    // With an algorithm the list does not know, the units and the target list stay as they were.
    if (m_parameterUnits.isEmpty() || !algorithm)
        return;
    const QList<data::DspParameter7> &parameters = algorithm->parameters.params7;
    // A null parameter marks a unit beyond the algorithm's last one; parameters beyond the last
    // unit get no unit.
    for (int j = 0; j < m_parameterUnits.size(); ++j)
        m_parameterUnits.at(j)->setParameter(j < parameters.size() ? &parameters.at(j) : nullptr, applyDefaults);

    // The target texts depend on the algorithm in the set, so the table is brought up to date
    // before they are fetched below.
    PsItemStringTable::update(psCategory(), int(assignParameterIndexItemId()), m_psDataContainer, {}, 0);
    // Refilling the box changes its index several times. Without the connection nothing is queued
    // for that, and rotSwTargetChanged runs once, by the direct call below.
    disconnectTargetList();
    {
        WriteBlockScope block(m_psDataContainer);
        m_ui->rotarySwTarget->setItemTexts(PsItemStringTable::texts(psCategory(), int(assignParameterIndexItemId())));
        if (keepAssignment) {
            // A stored text the new targets do not know reads as "OFF".
            const int target = storedTarget();
            // A target past the end becomes -1, which the test below turns into OFF.
            m_ui->rotarySwTarget->setCurrentIndex(target < m_ui->rotarySwTarget->count() ? target : -1);
        }
    }
    if (!keepAssignment || m_ui->rotarySwTarget->currentIndex() < 0) {
        // Outside the inner block, so OFF can reach the set after a choice; refreshUnitsFromSet
        // and loadAllPartValues hold a block of their own around this call.
        m_ui->rotarySwTarget->setCurrentIndex(0);
        dropRotSwUndoItems();
    }
    rotSwTargetChanged();
    connectTargetList();
    // Comes after setParameter, because the layout asks the units whether they show a parameter.
    layoutParameterUnits(parameterUnitFirstRowCount(algorithm->name));
}

void DspEditorWidget::connectTargetList()
{
    // Queued, so that the slot runs after the change of the box has been dealt with: filling the
    // value lists relies on the target stored in the set. Unique, so that connecting again is
    // harmless.
    connect(m_ui->rotarySwTarget, &QComboBox::currentIndexChanged, this, &DspEditorWidget::rotSwTargetChanged,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void DspEditorWidget::disconnectTargetList()
{
    disconnect(m_ui->rotarySwTarget, &QComboBox::currentIndexChanged, this, &DspEditorWidget::rotSwTargetChanged);
}

void DspEditorWidget::loadAllPartValues()
{
    if (isPartsLoadingSuspended())
        return;
    {
        // Makes reloadAlgorithmList filter without choosing, keeps the switch's target in
        // applyAlgorithmToUnits and holds back the target list in loadPartValue.
        QScopedValueRollback<bool> loading(m_loadingValues, true);
        // The units still stand for the previous algorithm's parameters. They are held back during
        // the base class's pass and loaded at the end, once applyAlgorithmToUnits has fitted them.
        for (DspParameter7UnitWidget *unit : std::as_const(m_parameterUnits))
            unit->suspendPartsLoading();
        EditorWidgetBase::loadAllPartValues();
        for (DspParameter7UnitWidget *unit : std::as_const(m_parameterUnits))
            unit->resumePartsLoading();
        if (m_partsSetUp)
            reloadAlgorithmList();
        {
            WriteBlockScope block(m_psDataContainer);
            // No defaults: the loaded set brings its own parameter values.
            applyAlgorithmToUnits(false);
        }
        for (DspParameter7UnitWidget *unit : std::as_const(m_parameterUnits))
            unit->loadAllPartValues();
    }
    // Only a DSP set has the mark; the tone set's item of that number is its level.
    if (m_psDataContainer && m_partsSetUp && psCategory() == PS::Dsp)
        m_psDataContainer->setValueText(QStringLiteral("1"), kDspChangedItemId, {}, 0, false);
}

void DspEditorWidget::loadPartValue(EditorPartsMixin *part)
{
    // While loading, the target list still holds the previous algorithm's
    // parameters; it is loaded once it is refilled.
    if (m_loadingValues && part == m_ui->rotarySwTarget)
        return;
    if (part == m_ui->algorithm) {
        showStoredAlgorithm();
        return;
    }
    EditorWidgetBase::loadPartValue(part);
    // An undo step loads the dial, but for an enumerated parameter the list box is what the user
    // sees, so its entry has to follow. Parts other than the two dials are ignored there.
    if (EditorPartsUndoBufferItem::isApplying())
        updateRotSwValueComboBox(part);
}

// --- layout ---------------------------------------------------------------------------

int DspEditorWidget::parameterUnitFirstRowCount(const QString &algorithmName)
{
    // Built at the first call and reused afterwards.
    static const QHash<QString, int> table = [] {
        QHash<QString, int> built;
        for (const DspFirstRowEntry &entry : kDspFirstRowTable)
            built.insert(QString::fromLatin1(entry.name), entry.firstRow);
        return built;
    }();
    // 0 for an algorithm without an entry, which layoutParameterUnits takes as the plain grid.
    return table.value(algorithmName, 0);
}

void DspEditorWidget::layoutParameterUnits(int firstRowCount)
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kDspUnitHorizontalSpacing);
    grid->setVerticalSpacing(kDspUnitVerticalSpacing);
    // A widget that has a layout does not accept another, so the old one goes before setLayout
    // below. Deleting a layout leaves the widgets it placed alive.
    delete m_ui->parameter7Base->layout();

    if (firstRowCount <= 0) {
        for (int i = 0; i < m_parameterUnits.size(); ++i) {
            // Unit 5 lands on row 1, column 1.
            grid->addWidget(m_parameterUnits.at(i), i / kDspUnitColumns, i % kDspUnitColumns);
            m_parameterUnits.at(i)->show();
        }
    } else {
        for (DspParameter7UnitWidget *unit : std::as_const(m_parameterUnits)) {
            if (unit->isParameterShown())
                continue;
            // Units without a parameter are stacked in the last cell of row 1 and lowered, so that
            // a unit with a parameter placed there covers them. Kept visible, they hold that row
            // and column open.
            unit->lower();
            grid->addWidget(unit, 1, kDspUnitColumns - 1);
            unit->show();
        }
        int column = 0;
        for (int i = 0; i < m_parameterUnits.size(); ++i) {
            DspParameter7UnitWidget *unit = m_parameterUnits.at(i);
            if (!unit->isParameterShown())
                continue;
            // With a first row of 3 and seven units shown, units 0 to 2 take columns 0 to 2 of row
            // 0; the count then restarts, and units 3 to 6 fill row 1.
            if (i == firstRowCount)
                column = 0;
            if (column >= kDspUnitColumns) {
                // No room on its row: hidden, so that no stale place covers a neighbour.
                unit->hide();
                continue;
            }
            grid->addWidget(unit, i < firstRowCount ? 0 : 1, column++);
            unit->show();
        }
    }
    m_ui->parameter7Base->setLayout(grid);
}

// --- copying between a DSP set and a tone's DSP block ---------------------------------

QString DspEditorWidget::counterpartKey(const PsDataContainer &other, const QString &key) const
{
    // Exchanges the prefix and keeps the rest: "|DSP_DSP_NAME|3" becomes "|TONE_DSP_NAME|3". An
    // empty result means that the key has no counterpart here, or that both sets are of the same
    // category, and syncDspData then copies nothing.
    if (other.category() == PS::Dsp && psCategory() == PS::Tone && key.contains(kDspSetKeyMark))
        return QString(key).replace(kDspSetKeyMark, kToneDspKeyMark);
    if (other.category() == PS::Tone && psCategory() == PS::Dsp && key.contains(kToneDspKeyMark))
        return QString(key).replace(kToneDspKeyMark, kDspSetKeyMark);
    return {};
}

void DspEditorWidget::syncAlgorithmFrom(PsDataContainer *other)
{
    const QString own = m_psDataContainer->key(int(algorithmItemId()), {}, 0);
    // The other set's key of the algorithm: the same exchange of prefixes, backwards.
    QString theirs = own;
    if (psCategory() == PS::Tone)
        theirs.replace(kToneDspKeyMark, kDspSetKeyMark);
    else
        theirs.replace(kDspSetKeyMark, kToneDspKeyMark);
    // By name: both sets list the same algorithms, and a name the list
    // lacks stays as it is.
    const QString algorithm = other->valueText(theirs);
    // This runs for each parameter key copied. Stopping at an equal name keeps the algorithm from
    // being written, and the units from being refitted, once per parameter.
    if (m_psDataContainer->valueText(own) == algorithm)
        return;
    m_psDataContainer->setValueText(own, algorithm);
    loadPartValuesByKey(own);
}

void DspEditorWidget::syncDspData(PsDataContainer *other, const QString &key)
{
    if (!other || !m_psDataContainer)
        return;
    const QString counterpart = counterpartKey(*other, key);
    if (counterpart.isEmpty())
        return;

    SendHoldScope held(m_psDataContainer);
    if (!key.contains(kDspNameKeyMark)) {
        // What a parameter's number means depends on the algorithm, and the
        // other set may announce its parameters before its algorithm: take
        // the algorithm first, then the number (a list entry's text of one
        // algorithm names nothing, or another number, in another).
        syncAlgorithmFrom(other);
        // The algorithm itself was just taken over by name, so its number is not copied as well.
        if (!key.contains(kDspAlgorithmKeyMark))
            m_psDataContainer->setValue(other->value(key), counterpart);
        loadPartValuesByKey(counterpart);
        return;
    }
    // The name is copied whole once its last character arrives.
    if (!key.contains(kDspNameLastCharacterMark))
        return;
    int fromId = 0;
    int toId = 0;
    dman::sysex::BlockNumber fromBlocks;
    dman::sysex::BlockNumber toBlocks;
    uint unused = 0;
    // The two sets address the name by different ids and blocks, so both keys are taken apart and
    // the loop supplies the character index.
    other->parseKey(key, &fromId, &fromBlocks, &unused);
    m_psDataContainer->parseKey(counterpart, &toId, &toBlocks, &unused);
    QString name;
    for (uint i = 0; i < kDspNameLength; ++i) {
        const int code = other->value(fromId, fromBlocks, i);
        m_psDataContainer->setValue(code, toId, toBlocks, i, true);
        name.append(QChar(code));
    }
    // The characters are already in the set; the block keeps the field from writing them a second
    // time.
    WriteBlockScope block(m_psDataContainer);
    m_ui->name->setText(name);
}

void DspEditorWidget::syncAllDspData(PsDataContainer *other)
{
    if (!other)
        return;
    // The keys are those of the other set's category. Keys without a counterpart drop out in
    // syncDspData, and the name is copied once, at the key of its last character.
    const QStringList keys = data::psTemplateKeys(other->category());
    for (const QString &key : keys)
        syncDspData(other, key);
}

void DspEditorWidget::prepareInstrumentForDspEdit()
{
    prepareInstrumentUiForDspEdit();
}

// --- the rotary switch ------------------------------------------------------------

void DspEditorWidget::setRotSwVisibleByTimbre(PS::Category)
{
}

int DspEditorWidget::storedTarget() const
{
    if (!m_psDataContainer)
        return -1;
    // 0 means OFF and 1 the first parameter, so callers subtract 1 to get an index. The -1 given
    // without a container stays negative and is turned down by assignableParameter.
    return m_psDataContainer->value(int(assignParameterIndexItemId()), kDspAssignmentBlock, 0);
}

const DspParameter *DspEditorWidget::assignableParameter(int target) const
{
    const DspAlgorithm *algorithm = currentAlgorithm();
    if (!algorithm || target < 0)
        return nullptr;
    // Bounded by the parameters and the units alike, so a target that passes may index both lists.
    const qsizetype count = std::min<qsizetype>(algorithm->parameters.params7.size(), m_parameterUnits.size());
    return target < count ? &algorithm->parameters.params7.at(target) : nullptr;
}

void DspEditorWidget::rotSwTargetChanged()
{
    const DspAlgorithm *algorithm = currentAlgorithm();
    if (!algorithm)
        return;
    // Entry 0 is OFF and gives -1, for which there is no parameter; entry 3 gives parameter 2.
    const int target = m_ui->rotarySwTarget->currentIndex() - 1;
    const DspParameter *parameter = assignableParameter(target);
    if (!parameter) {
        // Moving the box to OFF can queue this slot once more. That run finds index 0 and leaves
        // it alone, so it does not go on repeating.
        if (m_ui->rotarySwTarget->currentIndex() != 0)
            m_ui->rotarySwTarget->setCurrentIndex(0);
        m_ui->rotSwOnValueBase->hide();
        m_ui->rotSwOffValueBase->hide();
        return;
    }
    m_ui->rotSwOnValueBase->show();
    m_ui->rotSwOffValueBase->show();
    // Holds back repainting until the dials and lists have been exchanged, so that half-finished
    // states are not drawn.
    setUpdatesEnabled(false);
    const std::initializer_list<EditorPartsDial2 *> dials{m_ui->rotarySwOnValueDial, m_ui->rotarySwOffValueDial};
    const std::initializer_list<QComboBox *> lists{m_ui->rotarySwOnValueComboBox, m_ui->rotarySwOffValueComboBox};
    const bool enumerated = parameter->type && parameter->type->isEnumerated();
    for (EditorPartsDial2 *dial : dials)
        dial->setVisible(!enumerated);
    for (QComboBox *list : lists)
        list->setVisible(enumerated);
    // New ranges and refilled lists move the current values; none of these moves may be stored as
    // the switch's on or off value.
    WriteBlockScope block(m_psDataContainer);
    if (enumerated) {
        // The texts belong to one parameter of the algorithm, so the table is updated for this
        // target before they are read.
        PsItemStringTable::update(psCategory(), int(parameter7ItemId()), m_psDataContainer, {}, uint(target));
        const QStringList texts = PsItemStringTable::texts(psCategory(), int(parameter7ItemId()));
        m_ui->rotarySwOnValueComboBox->setItemTexts(texts);
        m_ui->rotarySwOffValueComboBox->setItemTexts(texts);
        for (EditorPartsDial2 *dial : dials) {
            // The dial stores the list's values: give it the whole 7-bit range again.
            const PsParameterAttrib &attrib = PsGetParameterAttrib(psCategory(), int(EditorPartsMixin::psIdOf(dial)));
            dial->setRange(int(attrib.min), int(attrib.max));
            dial->setDisplayOffset(0);
            updateRotSwValueComboBox(dial);
        }
    } else {
        for (EditorPartsDial2 *dial : dials) {
            // The range comes before the stored value is loaded: a slider clamps its value to the
            // range it has, and the previous parameter's range could cut this one's value.
            dial->setRange(parameter->min, parameter->max);
            dial->setDefaultValue(parameter->defaultValue);
            dial->setDisplayOffset(parameter->offset);
            dial->updateDragFactor();
            EditorWidgetBase::loadPartValue(dial);
        }
    }
    setUpdatesEnabled(true);
}

void DspEditorWidget::updateRotSwValueComboBox(EditorPartsMixin *part)
{
    QComboBox *list = part == m_ui->rotarySwOnValueDial ? m_ui->rotarySwOnValueComboBox
        : part == m_ui->rotarySwOffValueDial           ? m_ui->rotarySwOffValueComboBox
                                                       : nullptr;
    if (!list || !m_psDataContainer)
        return;
    // A parameter without a type is a plain number and has no list entry to select.
    const DspParameter *parameter = assignableParameter(storedTarget() - 1);
    if (!parameter || !parameter->type)
        return;
    const int stored = m_psDataContainer->value(part->psDataKey(m_psDataContainer));
    // Selecting the entry must not move the stored value to the entry's own value.
    WriteBlockScope block(m_psDataContainer);
    list->setCurrentIndex(parameter->type->indexOfValue(stored));
}

void DspEditorWidget::onChangeRotSwValueComboBoxIndex(int index)
{
    // The sender decides which dial belongs to the list; a call that comes from neither list does
    // nothing. The index is -1 when the box is emptied during a refill.
    EditorPartsDial2 *dial = sender() == m_ui->rotarySwOnValueComboBox ? m_ui->rotarySwOnValueDial
        : sender() == m_ui->rotarySwOffValueComboBox                   ? m_ui->rotarySwOffValueDial
                                                                       : nullptr;
    if (!dial || index < 0)
        return;
    const DspParameter *parameter = assignableParameter(storedTarget() - 1);
    if (!parameter || !parameter->type)
        return;
    const int value = parameter->type->valueOfIndex(index);
    if (dial->value() != value)
        dial->setValue(value); // reaches the set as the user's change of the dial
    else
        dial->emitPsDataChangeRequired(value);
}

void DspEditorWidget::onRotSwValueChanged()
{
    if (!m_psDataContainer)
        return;
    const int target = storedTarget() - 1;
    if (!assignableParameter(target))
        return;
    // The switch's state picks which of the two stored values the assigned parameter takes. With
    // the target stored as 3, the switch on and an on value of 100, parameter 2 gets the text that
    // stands for 100.
    const bool on = m_psDataContainer->value(int(rotarySwOnOffItemId()), {}, 0) != 0;
    const int value = m_psDataContainer->value(int(on ? assignOnValueItemId() : assignOffValueItemId()),
                                               kDspAssignmentBlock, 0);
    const QString text = m_psDataContainer->valueToText(psCategory(), int(parameter7ItemId()), value, {}, uint(target));
    // Written (and sent) only when it changes: a set that arrives whole already agrees.
    if (m_psDataContainer->valueText(int(parameter7ItemId()), {}, uint(target)) != text)
        m_psDataContainer->setValueText(text, int(parameter7ItemId()), {}, uint(target), true);
    // Outside the test, so the unit shows what the set holds even when nothing had to be written.
    m_parameterUnits.at(target)->loadAllPartValues();
}

void DspEditorWidget::updateParam7DialsStartValue()
{
    for (DspParameter7UnitWidget *unit : std::as_const(m_parameterUnits)) {
        // The cast gives null for a unit without an active part or with one of another kind; there
        // is no pressed value to save then.
        if (auto *dial = dynamic_cast<EditorPartsDial2 *>(unit->activePart()))
            dial->savePressedValue();
    }
}

void DspEditorWidget::dropRotSwUndoItems()
{
    UndoBuffer *buffer = undoBuffer();
    if (!buffer)
        return;
    // The loop header does not advance the position, because removing an item moves the next one
    // into its place; the branches that keep an item advance it themselves.
    for (int position = 0; position < buffer->count();) {
        const auto *item = dynamic_cast<const EditorPartsUndoBufferItem *>(buffer->itemAt(position));
        const auto found = item ? std::find_if(item->entries.cbegin(), item->entries.cend(),
                                               [this](const EditorPartsUndoBufferItem::Entry &entry) {
                                                   return isRotarySwitchPart(entry.part);
                                               })
                                : QList<EditorPartsUndoBufferItem::Entry>::const_iterator();
        // The item must be tested first: without one, the iterator is default-constructed and must
        // not be compared.
        if (!item || found == item->entries.cend()) {
            ++position;
            continue;
        }
        if (found->part != m_ui->rotarySwOnOff) {
            buffer->remove(position); // the next item moves into this position
            continue;
        }
        // A step of the on/off switch stays usable, but its entries for the units hold values of
        // the previous algorithm. It is cut down to the switch's own entry.
        EditorPartsUndoBufferItem switchOnly;
        switchOnly.entries = {*found};
        buffer->replace(position, switchOnly);
        ++position;
    }
}

} // namespace kez::ted::gui
