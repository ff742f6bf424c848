/*
 * Binds the drum form to the Drum category and lets one set of instrument controls serve whichever
 * key is chosen. The first block number of an instrument part is the key, and changeInstBlock()
 * rewrites it and reloads the part when the key box changes. The velocity-range tops are kept in
 * order in two places with the same lowestTopAfter() rule: storePartValue() works on the dials
 * during an edit, raisePastedTops() on the stored values after a paste. Copying and pasting an
 * instrument divides it into a common part and one part per split.
 */
#include "drumeditorwidget.h"

#include "drumassignkeyundobufferitem.h"
#include "editorpartsdial2.h"
#include "notenames.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "tedtimbrelogging.h"
#include "ui_drumeditorwidget.h"
#include "undobuffer.h"
#include "writeblockscope.h"

#include <algorithm>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::PsItemStringTable;

// Parameter ids of the drum set.
enum DrumItemId : uint {
    DrumAssignGroupId = 0,
    DrumLineSelectId = 1,
    DrumRxNoteOffId = 2,
    DrumVolumeId = 3,
    DrumPanId = 4,
    DrumChorusSendId = 5,
    DrumReverbSendId = 6,
    DrumRangeTopId = 7,
    DrumSplitNumberId = 8,
    DrumLfoVibWaveId = 9,
    DrumLfoAmpWaveId = 16,
};

constexpr int kDrumAssignGroupCount = 16;
const QString kDrumInstCommonClipKey = QStringLiteral("InstrumentsCommon");

QString drumSplitClipKey(int split)
{
    return QStringLiteral("Split%1").arg(split);
}

// The least top a split may have after the top before it: one above it,
// or the maximum, which several tops may share.
int lowestTopAfter(int previous, int maximum)
{
    // With a maximum of 127, a top of 60 requires at least 61 next, and a top of 127 allows 127
    // again.
    return std::min(previous + 1, maximum);
}

} // namespace

DrumEditorWidget::DrumEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::DrumEditorWidget>())
{
    m_ui->setupUi(this);
    connect(m_ui->assignKeySelect, &QComboBox::currentIndexChanged, this, &DrumEditorWidget::changeInstBlock);
}

DrumEditorWidget::~DrumEditorWidget() = default;

EditorWidgetBase::Category DrumEditorWidget::psCategory() const
{
    return PS::Drum;
}

void DrumEditorWidget::setupParts()
{
    const QList<EditorPartsMixin *> lfoParts = {
        m_ui->lfoVibWave,      m_ui->lfoVibRate,     m_ui->lfoVibAutoDelay, m_ui->lfoVibAutoRise,
        m_ui->lfoVibAutoDepth, m_ui->lfoVibModDepth, m_ui->lfoVibAfterDepth, m_ui->lfoAmpWave,
        m_ui->lfoAmpRate,      m_ui->lfoAmpAutoDelay, m_ui->lfoAmpAutoRise, m_ui->lfoAmpAutoDepth,
        m_ui->lfoAmpModDepth,  m_ui->lfoAmpAfterDepth,
    };
    // The ids run on from 9 in list order, so the order of lfoParts is part of the binding: entry
    // 7, lfoAmpWave, gets id 16, the value of DrumLfoAmpWaveId.
    for (int i = 0; i < lfoParts.size(); ++i)
        registerParts(lfoParts.at(i), DrumLfoVibWaveId + uint(i), {}, 0);

    const QList<QPair<EditorPartsMixin *, uint>> commonParts = {
        {m_ui->lineSelect, DrumLineSelectId}, {m_ui->rxNoteOff, DrumRxNoteOffId},
        {m_ui->volume, DrumVolumeId},         {m_ui->reverbSend, DrumReverbSendId},
        {m_ui->assignGroup, DrumAssignGroupId}, {m_ui->pan, DrumPanId},
        {m_ui->chorusSend, DrumChorusSendId},
    };
    // Block 0 is a starting key; changeInstBlock() replaces it with the key chosen.
    for (const auto &[part, id] : commonParts)
        registerParts(part, id, {0}, 0);

    const QList<PsLookupComboBox *> numbers = {m_ui->splitNumber0, m_ui->splitNumber1, m_ui->splitNumber2,
                                               m_ui->splitNumber3};
    const QList<EditorPartsDial2 *> tops = {m_ui->velocityRangeHi0, m_ui->velocityRangeHi1, m_ui->velocityRangeHi2,
                                            m_ui->velocityRangeHi3};
    for (int split = 0; split < SplitCount; ++split) {
        // Two block numbers here: key, then split. Only the first changes with the key.
        registerParts(numbers.at(split), DrumSplitNumberId, {0, ushort(split)}, 0);
        registerParts(tops.at(split), DrumRangeTopId, {0, ushort(split)}, 0);
        numbers.at(split)->setCategory(PS::Inst);
        numbers.at(split)->connectPsFileSpecified(this, SIGNAL(otherEditorRequired(int,QString)));
    }
    m_velocityRangeHiDials = tops;

    addCopyAndPasteGroup(this, tr("All Drum"), QStringLiteral(".+"));
    addCopyAndPasteGroup(m_ui->lfoWidget, tr("LFO"), QStringLiteral("DRUM_LFO_"));
    addCopyAndPasteGroup(m_ui->lfoVibratoGroupBox, tr("LFO Vibrato"), QStringLiteral("DRUM_LFO_VIB_"));
    addCopyAndPasteGroup(m_ui->lfoAmpGroupBox, tr("LFO Amp"), QStringLiteral("DRUM_LFO_LFO_"));
    addCopyAndPasteGroup(m_ui->instGroupBox, tr("All Inst Block"), QStringLiteral("DRUM_INSTRUMENTS_"));
    addContextAction(tr("Copy Current Inst Block"), SLOT(copyCurrentInstBlock()), m_ui->instGroupBox);
    addContextAction(tr("Paste Current Inst Block"), SLOT(pasteCurrentInstBlock()), m_ui->instGroupBox);

    // The box was empty: filling it selects key 0, which the parts address.
    m_ui->assignKeySelect->addItems(data::noteNames());
}

void DrumEditorWidget::registerItemStrings()
{
    // Virtual, so a derived editor's own number texts are installed here.
    registerInstNumberNames();
    PsItemStringTable::setLfoWaveItems(PS::Drum, DrumLfoVibWaveId);
    PsItemStringTable::setLfoWaveItems(PS::Drum, DrumLfoAmpWaveId);
    QStringList groups = {QStringLiteral("OFF")};
    // Gives "OFF" and "1" to "15", so the index of a text equals its group number.
    for (int group = 1; group < kDrumAssignGroupCount; ++group)
        groups.append(QString::number(group));
    PsItemStringTable::setItems(PS::Drum, DrumAssignGroupId, groups);
}

void DrumEditorWidget::registerInstNumberNames()
{
    PsItemStringTable::setItemsFromPresetList(PS::Drum, DrumSplitNumberId, PS::Inst);
}

void DrumEditorWidget::hideForParameterEditor()
{
    const QList<QWidget *> hidden = {m_ui->chorusSend, m_ui->chorusSendLabel, m_ui->lineSelect, m_ui->lineSelectLabel};
    for (QWidget *widget : hidden)
        widget->hide();
    EditorWidgetBase::hideForParameterEditor();
}

void DrumEditorWidget::storePartValue(QWidget *widget, const QString &value)
{
    // -1 for a widget that is not a top dial, and also for every widget before setupParts() has
    // filled the list.
    const auto split = int(m_velocityRangeHiDials.indexOf(widget));
    if (split < 0) {
        EditorWidgetBase::storePartValue(widget, value);
        return;
    }
    EditorPartsDial2 *dial = m_velocityRangeHiDials.at(split);
    QString text = value;
    if (split > 0) {
        // If the top before is 60 and this one was turned to 50, the dial is set to 61 and "61"
        // replaces the given text.
        const int lowest = lowestTopAfter(m_velocityRangeHiDials.at(split - 1)->value(), dial->maximum());
        if (dial->value() < lowest) {
            {
                // The corrected top is shown; it is stored below as this edit.
                WriteBlockScope block(m_psDataContainer);
                dial->setValue(lowest);
            }
            text = QString::number(lowest);
        }
    }
    {
        // A later top that is no longer above its predecessor is raised as an
        // edit of its own, which applies this rule to it before it is stored;
        // so the stores run from the highest raised split down to this one.
        // The raises belong to this edit's undo step (partsChangedWith()).
        UndoBuffer::SuspendScope oneStep(undoBuffer());
        // Tops 30, 60, 90, 127 with the first turned to 95: the second goes to 96, and its own
        // edit takes the third to 97. The fourth stays, and the stores run 97, 96, 95.
        for (int later = split + 1; later < SplitCount; ++later) {
            EditorPartsDial2 *laterDial = m_velocityRangeHiDials.at(later);
            const int lowest = lowestTopAfter(m_velocityRangeHiDials.at(later - 1)->value(), laterDial->maximum());
            if (laterDial->value() < lowest)
                laterDial->setValue(lowest);
        }
    }
    EditorWidgetBase::storePartValue(widget, text);
}

QList<EditorPartsMixin *> DrumEditorWidget::partsChangedWith(EditorPartsMixin *part)
{
    const auto split = int(m_velocityRangeHiDials.indexOf(part->widget()));
    if (split < 0)
        return EditorWidgetBase::partsChangedWith(part);
    QList<EditorPartsMixin *> changed;
    // Includes the edited top itself and later tops that may turn out not to move, since the list
    // goes by position and not by value.
    for (int each = split; each < SplitCount; ++each)
        changed.append(m_velocityRangeHiDials.at(each));
    return changed;
}

bool DrumEditorWidget::defaultsAsEdit(EditorPartsMixin *part) const
{
    // "Default" could put a top below its predecessor, so it has to run through the range rule of
    // storePartValue().
    return m_velocityRangeHiDials.contains(part->widget());
}

void DrumEditorWidget::orderPastedValues(const QStringList &paths)
{
    if (!m_psDataContainer)
        return;
    // A paste may write several splits of one key; each key is gathered once, because
    // raisePastedTops() goes over all its splits.
    QList<ushort> keys;
    for (const QString &path : paths) {
        data::PsKeyParts parts;
        m_psDataContainer->parseKey(path, &parts);
        if (parts.id == int(DrumRangeTopId) && parts.blocks.size() == 2 && !keys.contains(parts.blocks.first()))
            keys.append(parts.blocks.first());
    }
    for (const ushort key : std::as_const(keys))
        raisePastedTops(key);
}

// Works on stored values, since the pasted key need not be the one shown on the dials. The
// container must not be null; orderPastedValues() checks that.
void DrumEditorWidget::raisePastedTops(ushort key)
{
    const int maximum = int(PsGetParameterAttrib(PS::Drum, int(DrumRangeTopId)).max);
    int previous = m_psDataContainer->value(int(DrumRangeTopId), {key, 0}, 0);
    for (int split = 1; split < SplitCount; ++split) {
        const BlockNumber blocks = {key, ushort(split)};
        const int top = m_psDataContainer->value(int(DrumRangeTopId), blocks, 0);
        const int lowest = lowestTopAfter(previous, maximum);
        // Carries the raised value on without reading it back: stored tops 40, 30, 35, 127 become
        // 40, 41, 42, 127, with two writes.
        previous = std::max(top, lowest);
        if (top < lowest)
            writePastedValue(m_psDataContainer->key(int(DrumRangeTopId), blocks, 0), QString::number(lowest));
    }
}

QList<EditorPartsMixin *> DrumEditorWidget::instParts() const
{
    return {m_ui->lineSelect,       m_ui->rxNoteOff,        m_ui->volume,           m_ui->reverbSend,
            m_ui->assignGroup,      m_ui->pan,              m_ui->chorusSend,       m_ui->splitNumber0,
            m_ui->splitNumber1,     m_ui->splitNumber2,     m_ui->splitNumber3,     m_ui->velocityRangeHi0,
            m_ui->velocityRangeHi1, m_ui->velocityRangeHi2, m_ui->velocityRangeHi3};
}

void DrumEditorWidget::changeInstBlock(int key)
{
    // The box reports -1 when nothing is selected; the line select stands for all instrument
    // parts, and while it is unbound there is nothing to re-address.
    if (key < 0 || !m_psDataContainer || !m_ui->lineSelect->isBound())
        return;
    // Read before the loop below overwrites it: the old key is known only from the parts' own
    // address, as the box already holds the new one.
    const BlockNumber shown = m_ui->lineSelect->psBlock();
    const int previous = shown.isEmpty() ? key : shown.first();
    {
        WriteBlockScope block(m_psDataContainer);
        for (EditorPartsMixin *part : instParts()) {
            QVector<ushort> blocks = part->psBlock();
            if (blocks.isEmpty())
                continue;
            // Only the key is replaced; the split number stays, so {0, 2} becomes {38, 2} for key
            // 38.
            blocks[0] = ushort(key);
            part->setPsBlock(blocks);
            loadPartValue(part);
        }
    }
    // Showing the key already shown is no change: nothing to undo.
    if (previous == key)
        return;
    DrumAssignKeyUndoBufferItem item;
    item.comboBox = m_ui->assignKeySelect;
    item.indexBefore = previous;
    item.indexAfter = key;
    appendUndoBufferItem(item);
    qCDebug(lcTedTimbre) << "drum key" << previous << "->" << key;
}

void DrumEditorWidget::copyCurrentInstBlock()
{
    if (m_ui->assignKeySelect->currentIndex() < 0)
        return;
    const auto key = ushort(m_ui->assignKeySelect->currentIndex());
    // The lookahead leaves out the splits, which need a second block number and are copied one by
    // one below. The clip keys name no drum key, so the copy can be pasted to another one.
    copyBlockData({key}, QStringLiteral("DRUM_INSTRUMENTS_(?!SPLITS)"), kDrumInstCommonClipKey);
    for (int split = 0; split < SplitCount; ++split)
        copyBlockData({key, ushort(split)}, QStringLiteral("DRUM_INSTRUMENTS_SPLITS_"), drumSplitClipKey(split));
}

void DrumEditorWidget::pasteCurrentInstBlock()
{
    if (m_ui->assignKeySelect->currentIndex() < 0)
        return;
    const auto key = ushort(m_ui->assignKeySelect->currentIndex());
    {
        // The common values and the four splits are one paste.
        const PasteStepScope step(this);
        pasteBlockData({key}, kDrumInstCommonClipKey);
        for (int split = 0; split < SplitCount; ++split)
            pasteBlockData({key, ushort(split)}, drumSplitClipKey(split));
    }
    // Reloaded after the scope has closed, so the parts show the finished paste.
    loadAllPartValues();
}

} // namespace kez::ted::gui
