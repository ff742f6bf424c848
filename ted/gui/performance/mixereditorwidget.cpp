#include "mixereditorwidget.h"

#include "editorcontainers.h"
#include "mixerextunitwidget.h"
#include "mixermasterunitwidget.h"
#include "mixerpartssynchronizer.h"
#include "mixerpartunitwidget.h"
#include "partssyncbutton.h"
#include "patchetceffectunitwidget.h"
#include "patchitemids.h"
#include "psdatacontainer.h"
#include "pstypes.h"
#include "stylechangereplay.h"
#include "ui_mixereditorwidget.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace kez::ted::gui {

namespace {

constexpr int kMixerPartUnitCount = 16;
// The "Mixer" tab's icon: a transparent strip that gives the tab bar its height.
constexpr int kMixerTabIconWidth = 1;
constexpr int kMixerTabIconHeight = 16;

// A box without spacing or margins on a new fixed-size widget.
QWidget *newMixerStripRow(QBoxLayout *box)
{
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    auto *row = new EditorPanel;
    row->setLayout(box);
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return row;
}

// `row` at the top of `area`, which gets a box of its own.
void placeMixerStripRow(QWidget *area, QWidget *row)
{
    auto *column = new QVBoxLayout(area);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row);
    column->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Expanding));
}

bool isMixerValueOn(const data::PsDataContainer *container, int id, const dman::sysex::BlockNumber &blocks)
{
    return container->value(id, blocks, 0) != 0;
}

} // namespace

MixerEditorWidget::MixerEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::MixerEditorWidget)
{
    m_ui->setupUi(this);
}

MixerEditorWidget::~MixerEditorWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category MixerEditorWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

// The synchroniser comes first: adding a child editor hands it on.
void MixerEditorWidget::setupParts()
{
    m_synchronizer = new MixerPartsSynchronizer(psDataContainer(), this);
    createPartUnits();
    createMasterAndExtUnits();
    equalizeStripSizes();
    keepWholeStripHeight();
    createEffectUnit();
    setMixerTabIcon();
    if (data::PsDataContainer *container = psDataContainer())
        connect(container, qOverload<data::PsDataContainer *, const QString &>(&data::PsDataContainer::changed),
                this, &MixerEditorWidget::onPsDataChanged);
}

// Made in their row, in place, as the input and master strips are: the page
// is styled, and moving the styled strips would style them again.
void MixerEditorWidget::createPartUnits()
{
    auto *box = new QHBoxLayout;
    QWidget *row = newMixerStripRow(box);
    placeMixerStripRow(m_ui->partWidget, row);
    for (int part = 0; part < kMixerPartUnitCount; ++part) {
        auto *unit = new MixerPartUnitWidget(part, this, row);
        addChildEditor(unit);
        box->addWidget(unit);
        m_partUnits.append(unit);
        connectPartUnit(unit);
    }
}

// Part 1's tone and DSP line, and the values of parts 1 to 4, travel
// between the strips and the other pages through the page's signals.
void MixerEditorWidget::connectPartUnit(MixerPartUnitWidget *unit)
{
    connect(unit, &MixerPartUnitWidget::allSyncStateChangeRequired, this, &MixerEditorWidget::setAllSyncButtonState);
    if (unit->part() == 0) {
        connect(unit, &MixerPartUnitWidget::part1ToneSent, this, &MixerEditorWidget::part1ToneSent);
        connect(unit, &MixerPartUnitWidget::dspStateChangedForTone, this, &MixerEditorWidget::dspStateChangedForTone);
        connect(this, &MixerEditorWidget::part1ToneAreaChangedFromExternal, unit,
                &MixerPartUnitWidget::setPart1ToneAreaWithoutSend);
        connect(this, &MixerEditorWidget::part1DspLineChangedFromExternal, unit,
                &MixerPartUnitWidget::setPart1DspLineWithoutSend);
    }
    if (unit->part() < 4) {
        connect(unit, &MixerPartUnitWidget::part1234Changed, this, &MixerEditorWidget::part1234ChangedFromInternal);
        connect(this, &MixerEditorWidget::part1234ChangedFromExternal, unit,
                &MixerPartUnitWidget::setPart1234DataWithoutSend);
    }
}

// Made in their row, in place: the page is styled, and moving the styled
// strips would style them again. They get the events of that restyle.
void MixerEditorWidget::createMasterAndExtUnits()
{
    auto *box = new QHBoxLayout;
    QWidget *row = newMixerStripRow(box);
    placeMixerStripRow(m_ui->masterextWidget, row);
    m_extUnit = new MixerExtUnitWidget(row);
    m_masterUnit = new MixerMasterUnitWidget(row);
    addChildEditor(m_extUnit);
    addChildEditor(m_masterUnit);
    box->addWidget(m_extUnit);
    box->addWidget(m_masterUnit);
    replayStyleChange(row);
}

// All eighteen strips at the largest minimum size among a part strip, the
// master strip and the input strip.
void MixerEditorWidget::equalizeStripSizes()
{
    QSize common;
    for (const QWidget *strip : {static_cast<QWidget *>(m_partUnits.first()), static_cast<QWidget *>(m_masterUnit),
                                 static_cast<QWidget *>(m_extUnit)})
        common = common.expandedTo(strip->minimumSize());
    QList<QWidget *> strips{m_extUnit, m_masterUnit};
    for (MixerPartUnitWidget *unit : std::as_const(m_partUnits))
        strips.append(unit);
    for (QWidget *strip : std::as_const(strips))
        strip->setMinimumSize(common);
    // The part strips' row keeps them whole at that size.
    QWidget *partRow = m_partUnits.first()->parentWidget();
    const QSize rowSize = partRow->sizeHint();
    partRow->resize(rowSize);
    partRow->setMinimumSize(rowSize);
}

// The part strips scroll sideways only: their area asks for their whole
// height, so that a page or window around the mixer makes room for the faders.
void MixerEditorWidget::keepWholeStripHeight()
{
    QScrollArea *area = m_ui->scrollArea;
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMinimumHeight(m_ui->partWidget->minimumSizeHint().height()
                           + area->horizontalScrollBar()->sizeHint().height() + 2 * area->frameWidth());
}

// The unit in the top left corner of the "Effect" page, made there and given
// the events of the restyle that a move would bring.
void MixerEditorWidget::createEffectUnit()
{
    m_effectUnit = new PatchEtcEffectUnitWidget(m_ui->effect);
    addChildEditor(m_effectUnit);
    replayStyleChange(m_effectUnit);
    auto *grid = new QGridLayout(m_ui->effect);
    grid->addWidget(m_effectUnit, 0, 0);
    auto *filler = new EditorPanel;
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(filler, 1, 1);
}

void MixerEditorWidget::setMixerTabIcon()
{
    QPixmap strip(kMixerTabIconWidth, kMixerTabIconHeight);
    strip.fill(QColor(0, 0, 0, 0));
    m_ui->tabWidget->setTabIcon(0, QIcon(strip));
    m_ui->tabWidget->setIconSize(strip.size());
}

QList<PartsSyncButton *> MixerEditorWidget::syncButtons() const
{
    QList<PartsSyncButton *> buttons;
    for (const MixerPartUnitWidget *unit : m_partUnits)
        buttons.append(unit->syncButton());
    return buttons;
}

void MixerEditorWidget::onPsDataChanged(data::PsDataContainer *container, const QString &key)
{
    if (!container || container->category() != dman::sysex::PS::Patch)
        return;
    int id = 0;
    dman::sysex::BlockNumber blocks;
    uint index = 0;
    container->parseKey(key, &id, &blocks, &index);
    if (id != PatchItem::MasterLineSelect || !blocks.isEmpty())
        return;
    const bool masterOn = isMixerValueOn(container, PatchItem::MasterLineSelect, {});
    Q_EMIT dspStateChangedForTone(masterOn && isMixerValueOn(container, PatchItem::PartLineSelect, {0}));
    evenDspLineParts(container);
}

// Also while an undo is applied: the undo then restores the evened parts'
// own values after the switch.
void MixerEditorWidget::evenDspLineParts(data::PsDataContainer *container)
{
    const QList<uint> &linkedIds = MixerPartUnitWidget::dspLineLinkedIds();
    QHash<uint, int> shared;
    for (int part = 0; part < m_partUnits.size(); ++part) {
        const dman::sysex::BlockNumber blocks{ushort(part)};
        if (!isMixerValueOn(container, PatchItem::PartLineSelect, blocks))
            continue;
        const bool first = shared.isEmpty();
        for (uint id : linkedIds) {
            if (first)
                shared.insert(id, container->value(int(id), blocks, 0));
            // The first part's values reach the instrument again, the others
            // only the editor's data.
            container->setValue(shared.value(id), int(id), blocks, 0, first);
            if (!first)
                m_partUnits.at(part)->reloadWidgetByPsId(id);
        }
    }
}

void MixerEditorWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    EditorWidgetBase::changeEvent(event);
}

void MixerEditorWidget::setDetachedWindowVisibles(bool visible)
{
    m_ui->tabWidget->setDetachedWindowVisibles(visible);
    EditorWidgetBase::setDetachedWindowVisibles(visible);
}

} // namespace kez::ted::gui
