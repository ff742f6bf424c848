#include "toneeditorwidget.h"

#include "editorpartslineedit.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "tedtimbrelogging.h"
#include "timbretypeentry.h"
#include "toneparameternamedelegate.h"
#include "ui_toneeditorwidget.h"
#include "writeblockscope.h"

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
    ToneTimbreTypeId = 6,
    ToneNameId = 7,
    ToneLevelId = 8,
    ToneModSwTypeId = 17,
    ToneModSwDepthId = 18,
};

constexpr int kSynthTimbreType = 5;

} // namespace

ToneEditorWidget::ToneEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::ToneEditorWidget>())
{
    m_ui->setupUi(this);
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

    addCopyAndPasteGroup(this, tr("All Tone"), QStringLiteral(".+"));
    addCopyAndPasteGroup(m_ui->basicGroupBox, tr("Basic"), QStringLiteral("TONE_(?!MODULATION_SW_)(?!DSP_)"));
    addCopyAndPasteGroup(m_ui->modSwGroupBox, tr("Modulation Sw"), QStringLiteral("TONE_MODULATION_SW_"));
}

void ToneEditorWidget::registerItemStrings()
{
    QStringList typeNames;
    QList<int> typeValues;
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
    if (m_psDataContainer && m_psDataContainer->value(ToneTimbreTypeId, {}, 0) == kSynthTimbreType)
        m_ui->lineSelect->hide();
    EditorWidgetBase::hideForParameterEditor();
}

bool ToneEditorWidget::setPsDataValueFromParts(QWidget *widget, const QString &value)
{
    const bool taken = EditorWidgetBase::setPsDataValueFromParts(widget, value);
    // The number the new type forces belongs to the same undo step as the type.
    if (taken && widget == m_ui->timbreType)
        reloadTimbreNumberWidget(storedTimbreTypeText());
    return taken;
}

QList<EditorPartsMixin *> ToneEditorWidget::partsChangedWith(EditorPartsMixin *part)
{
    if (part == m_ui->timbreType)
        return {m_ui->timbreType, m_ui->timbreNumber};
    return EditorWidgetBase::partsChangedWith(part);
}

void ToneEditorWidget::loadPartValue(EditorPartsMixin *part)
{
    if (part == m_ui->timbreNumber)
        reloadTimbreNumberWidget(storedTimbreTypeText());
    EditorWidgetBase::loadPartValue(part);
}

QString ToneEditorWidget::storedTimbreTypeText() const
{
    return m_psDataContainer ? m_psDataContainer->valueText(ToneTimbreTypeId, {}, 0) : QString();
}

void ToneEditorWidget::reloadTimbreNumberWidget(const QString &timbreTypeText)
{
    PsItemStringTable::update(PS::Tone, ToneTimbreNumId, m_psDataContainer, {}, 0);
    {
        WriteBlockScope block(m_psDataContainer);
        m_ui->timbreNumber->setItemTexts(PsItemStringTable::texts(PS::Tone, ToneTimbreNumId));
    }
    if (const TimbreTypeEntry *entry = timbreTypeEntryByName(timbreTypeText))
        m_ui->timbreNumber->setCategory(entry->psCategory);
    if (m_psDataContainer && m_psDataContainer->writeBlock() <= 0)
        keepTimbreNumberListed();
}

void ToneEditorWidget::keepTimbreNumberListed()
{
    PsLookupComboBox *box = m_ui->timbreNumber;
    const QString stored = m_psDataContainer->valueText(ToneTimbreNumId, {}, 0);
    if (box->count() == 0 || box->findText(stored.trimmed(), Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    const QString first = box->itemText(0);
    qCDebug(lcTedTimbre) << "timbre number" << stored << "not in the new list: storing" << first;
    {
        WriteBlockScope block(m_psDataContainer);
        box->setCurrentIndex(0);
    }
    if (!first.isEmpty())
        m_psDataContainer->setValueText(first, ToneTimbreNumId, {}, 0, true);
}

} // namespace kez::ted::gui
