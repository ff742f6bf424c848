/*
 * Connects the widgets of the tone page to one parameter container and keeps the timbre-number
 * list in step with the stored timbre type. A choice in a part is stored through the base class
 * first; the number list is then rebuilt from what the container holds, not from what the widget
 * shows. Changes in the container come back through onPsDataChanged(), which turns them into
 * signals for the performance side. Two flags stop a line-select change from circling between tone
 * and performance. setupParts() has to run before the parts show or store values.
 */
#include "toneeditorwidget.h"

#include "dsplineselectbutton.h"
#include "editorpartslineedit.h"
#include "keyboardcommunicatorted.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "tedtimbrelogging.h"
#include "timbretypeentry.h"
#include "tonedspeditorwidget.h"
#include "toneeditorsettings.h"
#include "toneparameternamedelegate.h"
#include "ui_toneeditorwidget.h"
#include "writeblockscope.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::PsItemStringTable;

// Parameter ids of the tone set.
enum ToneItemId : int {
    ToneChoSendId = 0,
    ToneRevSendId = 1,
    ToneTimbreNumId = 2,
    ToneSysFxOverrideId = 3,
    ToneLineSelectId = 4,
    ToneChangedId = 5,
    ToneTimbreTypeId = 6,
    ToneNameId = 7,
    ToneLevelId = 8,
    ToneModSwTypeId = 17,
    ToneModSwDepthId = 18,
};

constexpr int kSynthTimbreType = 5;
constexpr ushort kPatchPartToneNumId = 105; // performance part block: the tone it plays
constexpr ushort kPatchPartChoSendId = 111;
constexpr ushort kPatchPartRevSendId = 112;
constexpr int kSyncPartCount = 16;
const QString kToneSyncPartKey = QStringLiteral("ToneSyncPart");

} // namespace

ToneEditorWidget::ToneEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::ToneEditorWidget>())
{
    m_ui->setupUi(this);
    m_toneDspEditor = new ToneDspEditorWidget(this);
    // A window from the start, while nothing in it is styled or polished.
    m_toneDspEditor->setWindowFlags(Qt::Window);
    m_toneDspEditor->hide();
    for (int part = 1; part <= kSyncPartCount; ++part)
        m_ui->syncPartCombobox->addItem(QString::number(part));
    // Connected after the loop on purpose: adding the first item to an empty combo box moves its
    // index from -1 to 0, and that change would otherwise be saved over the stored sync part.
    connect(m_ui->syncPartCombobox, &QComboBox::currentIndexChanged, this, &ToneEditorWidget::saveSyncPart);
}

ToneEditorWidget::~ToneEditorWidget() = default;

EditorWidgetBase::Category ToneEditorWidget::psCategory() const
{
    return PS::Tone;
}

QWidget *ToneEditorWidget::commonBaseWidget() const
{
    return m_ui->commonBase;
}

EditorPartsLineEdit *ToneEditorWidget::nameLineEdit() const
{
    return m_ui->name;
}

void ToneEditorWidget::hideSendAndLineSelect()
{
    m_ui->chorusSendBase->hide();
    m_ui->lineSelect->hide();
}

void ToneEditorWidget::hideLineSelect()
{
    m_ui->lineSelect->hide();
}

void ToneEditorWidget::setDspListPath(const QString &path)
{
    m_toneDspEditor->setDspListPath(path);
}

void ToneEditorWidget::setupParts()
{
    registerParts(m_ui->name, ToneNameId, {}, 0);
    registerParts(m_ui->timbreType, ToneTimbreTypeId, {}, 0);
    registerParts(m_ui->timbreNumber, ToneTimbreNumId, {}, 0);
    registerParts(m_ui->level, ToneLevelId, {}, 0);
    registerParts(m_ui->sysFxOverride, ToneSysFxOverrideId, {}, 0);
    registerParts(m_ui->chorusSend, ToneChoSendId, {}, 0);
    registerParts(m_ui->reverbSend, ToneRevSendId, {}, 0);
    registerParts(m_ui->lineSelect, ToneLineSelectId, {}, 0);
    registerParts(m_ui->modSwType, ToneModSwTypeId, {}, 0);
    registerParts(m_ui->modSwDepth, ToneModSwDepthId, {}, 0);

    m_ui->timbreNumber->connectPsFileSpecified(this, SIGNAL(otherEditorRequired(int,QString)));

    // Connected after the part's own forwarding: the type is stored first.
    connect(m_ui->timbreType, &QComboBox::currentIndexChanged, this,
            [this] { reloadTimbreNumberWidget(storedTimbreTypeText()); });
    reloadTimbreNumberWidget(storedTimbreTypeText());

    {
        // Showing the saved part is no choice of the user's: nothing to save.
        const QSignalBlocker quiet(m_ui->syncPartCombobox);
        m_ui->syncPartCombobox->setCurrentIndex(loadSyncPart());
    }
    m_ui->lineSelect->checkTimbreType = true;

    m_toneDspEditor->setPsDataContainer(m_psDataContainer);
    m_toneDspEditor->reloadListItems();
    addChildEditorWindow(m_toneDspEditor);

    addCopyAndPasteGroup(this, tr("All Tone"), QStringLiteral(".+"));
    // The two lookaheads keep the groups apart: names that go on with MODULATION_SW_ belong to the
    // next group, and names that go on with DSP_ are left out here, though "All Tone" still takes
    // them.
    addCopyAndPasteGroup(m_ui->basicGroupBox, tr("Basic"), QStringLiteral("TONE_(?!MODULATION_SW_)(?!DSP_)"));
    addCopyAndPasteGroup(m_ui->modSwGroupBox, tr("Modulation Sw"), QStringLiteral("TONE_MODULATION_SW_"));

    // The unique connection keeps one link per container even if the set-up runs again; a doubled
    // link would report each change twice.
    if (m_psDataContainer)
        connect(m_psDataContainer,
                qOverload<PS::Category, uint, dman::sysex::BlockNumber, uint>(&data::PsDataContainer::changed), this,
                &ToneEditorWidget::onPsDataChanged, Qt::UniqueConnection);
}

void ToneEditorWidget::registerItemStrings()
{
    QStringList typeNames;
    QList<int> typeValues;
    // The raw values go along with the names because list position and type differ: "Drum" stands
    // at position 1 but has type 2, and "Synth" at position 4 has type 5.
    for (const TimbreTypeEntry &entry : timbreTypeEntries()) {
        typeNames.append(entry.name);
        typeValues.append(entry.timbreType);
    }
    PsItemStringTable::setItems(PS::Tone, ToneTimbreTypeId, typeNames, typeValues);
    PsItemStringTable::setItems(PS::Tone, ToneLineSelectId, {QStringLiteral("System Chorus"), QStringLiteral("DSP")});
    PsItemStringTable::setItems(PS::Tone, ToneModSwTypeId, {QStringLiteral("Modulation"), QStringLiteral("DSP")});
    // A new delegate each time, so that a reload reads the list files again.
    PsItemStringTable::setDelegate(PS::Tone, ToneTimbreNumId, new ToneParameterNameDelegate);
    // The number's text depends on the type: a whole set read from the
    // instrument must bring the type in first.
    data::addDecodePriority(PS::Tone, ToneTimbreTypeId);
    reloadTimbreNumberWidget(storedTimbreTypeText());
}

void ToneEditorWidget::hideForParameterEditor()
{
    const QList<QWidget *> hidden = {
        m_ui->timbreType,    m_ui->timbreTypeLabel,    m_ui->timbreNumber,  m_ui->timbreNumberLabel,
        m_ui->sysFxOverride, m_ui->sysFxOverrideLabel, m_ui->modSwGroupBox, m_ui->dspGroupBox,
        m_ui->etcGroupBox,
    };
    for (QWidget *widget : hidden)
        widget->hide();
    // Compares the raw type value, not the list position.
    if (m_psDataContainer && m_psDataContainer->value(ToneTimbreTypeId, {}, 0) == kSynthTimbreType)
        m_ui->lineSelect->hide();
    EditorWidgetBase::hideForParameterEditor();
}

bool ToneEditorWidget::setPsDataValueFromParts(QWidget *widget, const QString &value)
{
    // The base class has to store the type first, since the reload below reads it back from the
    // container. A value it does not take leaves the number list alone.
    const bool taken = EditorWidgetBase::setPsDataValueFromParts(widget, value);
    // The number the new type forces belongs to the same undo step as the type.
    if (taken && widget == m_ui->timbreType)
        reloadTimbreNumberWidget(storedTimbreTypeText());
    return taken;
}

QList<EditorPartsMixin *> ToneEditorWidget::partsChangedWith(EditorPartsMixin *part)
{
    // A new type can also replace the timbre number, so a change of the type part counts for both.
    // Leaving the number out would let it go unnoticed by whoever asks which parts changed.
    if (part == m_ui->timbreType)
        return {m_ui->timbreType, m_ui->timbreNumber};
    return EditorWidgetBase::partsChangedWith(part);
}

void ToneEditorWidget::loadPartValue(EditorPartsMixin *part)
{
    // The list has to match the stored type before the base class shows the number, otherwise its
    // text would be looked up among the names of the previous type.
    if (part == m_ui->timbreNumber)
        reloadTimbreNumberWidget(storedTimbreTypeText());
    EditorWidgetBase::loadPartValue(part);
}

void ToneEditorWidget::loadAllPartValues()
{
    EditorWidgetBase::loadAllPartValues();
    if (!m_psDataContainer)
        return;
    // The index is 0-based while the box shows 1 to 16, so the choice "3" is sent as block 2. With
    // no selection the index is -1 and nothing is sent, and the same holds while writes are
    // blocked.
    const int syncPart = m_ui->syncPartCombobox->currentIndex();
    if (syncPartEnabled && m_psDataContainer->writeBlock() <= 0 && syncPart >= 0) {
        data::PsDataContainer::communicator()->sendParameterValue(PS::Patch, kPatchPartToneNumId,
                                                                  m_psDataContainer->number(), 0, 0,
                                                                  {ushort(syncPart)}, PS::User);
    }
    // Stored without being sent.
    m_psDataContainer->setValueText(QStringLiteral("1"), ToneChangedId, {}, 0, false);
}

QString ToneEditorWidget::storedTimbreTypeText() const
{
    // Without a container the text is empty, which matches no timbre type, so the category of the
    // number box stays as it was.
    return m_psDataContainer ? m_psDataContainer->valueText(ToneTimbreTypeId, {}, 0) : QString();
}

void ToneEditorWidget::reloadTimbreNumberWidget(const QString &timbreTypeText)
{
    // The order matters: the update makes the name delegate switch to the list of the stored type,
    // and the texts fetched below come from that list.
    PsItemStringTable::update(PS::Tone, ToneTimbreNumId, m_psDataContainer, {}, 0);
    {
        WriteBlockScope block(m_psDataContainer);
        m_ui->timbreNumber->setItemTexts(PsItemStringTable::texts(PS::Tone, ToneTimbreNumId));
    }
    if (const TimbreTypeEntry *entry = timbreTypeEntryByName(timbreTypeText))
        m_ui->timbreNumber->setCategory(entry->psCategory);
    // Checked after the scope above has ended, so that a block still in force here comes from a
    // caller. In that case the stored number is left as it is, even if the new list does not hold
    // it.
    if (m_psDataContainer && m_psDataContainer->writeBlock() <= 0)
        keepTimbreNumberListed();
}

void ToneEditorWidget::keepTimbreNumberListed()
{
    PsLookupComboBox *box = m_ui->timbreNumber;
    // The stored text is trimmed and must then equal an entry in full, including case. An empty
    // list offers no replacement, so the stored number is kept.
    const QString stored = m_psDataContainer->valueText(ToneTimbreNumId, {}, 0);
    if (box->count() == 0 || box->findText(stored.trimmed(), Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    // The selection moves inside a write block and the value is stored explicitly afterwards.
    // Storing by hand also covers the case where the refilled box already stands at index 0:
    // setting the same index again emits no change.
    const QString first = box->itemText(0);
    qCDebug(lcTedTimbre) << "timbre number" << stored << "not in the new list: storing" << first;
    {
        WriteBlockScope block(m_psDataContainer);
        box->setCurrentIndex(0);
    }
    if (!first.isEmpty())
        m_psDataContainer->setValueText(first, ToneTimbreNumId, {}, 0, true);
}

// --- the DSP window and the sync part ------------------------------------------

void ToneEditorWidget::on_dspEditorPushButton_clicked()
{
    m_toneDspEditor->setVisible(true);
}

void ToneEditorWidget::saveSyncPart(int index)
{
    data::ToneEditorSettings *settings = data::g_toneEditorSettings;
    if (!settings)
        return;
    // The cache is set before saving, so a failed save still leaves the new part in effect for
    // later reads of these settings.
    settings->cache[kToneSyncPartKey] = index;
    if (!settings->save())
        qCWarning(lcTedTimbre) << "the sync part could not be saved to" << settings->userIniPath();
}

int ToneEditorWidget::loadSyncPart()
{
    if (!data::g_toneEditorSettings)
        return 0;
    bool isNumber = false;
    const int part = data::g_toneEditorSettings->cache.value(kToneSyncPartKey).toInt(&isNumber);
    // A missing or non-numeric entry fails the conversion and gives 0, as does a number outside 0
    // to 15: a saved 15 selects part 16, a saved 16 or -1 falls back to part 1.
    return isNumber && part >= 0 && part < kSyncPartCount ? part : 0;
}

// --- exchange with the performance ----------------------------------------------

void ToneEditorWidget::setFromPatch(uint part, uint id, const QString &text)
{
    if (part != 0 || !m_psDataContainer)
        return;
    EditorPartsMixin *dial = nullptr;
    int toneId = 0;
    if (id == kPatchPartChoSendId) {
        dial = m_ui->chorusSend;
        toneId = ToneChoSendId;
    } else if (id == kPatchPartRevSendId) {
        dial = m_ui->reverbSend;
        toneId = ToneRevSendId;
    } else {
        return;
    }
    // The container is written directly, not through the dial, so the dial has to be reloaded to
    // show the new send.
    m_psDataContainer->setValueText(text, toneId, {}, 0, false);
    reloadPartValue(dial);
}

void ToneEditorWidget::setDspOnOffFromPatch(bool on)
{
    // When the tone itself reported the change, the performance may answer by calling back here
    // while the signal is still being handled. The busy flag ends that round trip at once.
    if (m_lineSelectBusy || !m_psDataContainer)
        return;
    const QScopedValueRollback<bool> busy(m_lineSelectBusy, true);
    // Makes onPsDataChanged() keep quiet about the store below. Both flags return to their former
    // values when the function is left.
    const QScopedValueRollback<bool> fromPatch(m_lineSelectFromPatch, true);
    m_psDataContainer->setValue(on ? 1 : 0, ToneLineSelectId, {}, 0, true);
    loadPartValuesByKey(m_psDataContainer->key(ToneLineSelectId, {}, 0));
}

void ToneEditorWidget::onPsDataChanged(PS::Category category, uint id, dman::sysex::BlockNumber blocks, uint index)
{
    if (category != PS::Tone || !m_psDataContainer)
        return;
    if (id == uint(ToneLineSelectId)) {
        if (m_lineSelectFromPatch)
            return;
        // Busy for the length of the emit, so that a directly connected receiver calling
        // setDspOnOffFromPatch() does not store the value again. Any non-zero value counts as
        // "DSP".
        const QScopedValueRollback<bool> busy(m_lineSelectBusy, true);
        emit dspLineSelectChanged(m_psDataContainer->value(int(id), blocks, index) != 0);
        return;
    }
    emit parameterChanged(id, m_psDataContainer->valueText(int(id), blocks, index));
}

} // namespace kez::ted::gui
