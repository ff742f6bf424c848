#include "patcheditorwidget.h"

#include "editorcontainers.h"
#include "editorpartslineedit.h"
#include "partssyncbutton.h"
#include "patchetccontrollerunitwidget.h"
#include "patchetceffectunitwidget.h"
#include "patchetcmidiunitcontainerwidget.h"
#include "patchetcsequencesunitwidget.h"
#include "patchitemids.h"
#include "patchpartssynchronizer.h"
#include "patchpartunitwidget.h"
#include "patchzonemidioutunitwidget.h"
#include "performanceitemstrings.h"
#include "pstypes.h"
#include "stylechangereplay.h"
#include "ui_patcheditorwidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace kez::ted::gui {

namespace {

// The "Zone" tab's icon: a transparent strip that gives the tab bar its height.
constexpr int kZoneTabIconWidth = 1;
constexpr int kZoneTabIconHeight = 16;
constexpr int kPatchTabWidgetMinimumSide = 10;
constexpr int kPatchPartUnitCount = 4;
constexpr int kPatchUnitBoxSpacing = 2;
constexpr int kZoneMidiOutUnitCount = 4;
constexpr int kZoneMidiOutUnitSpacing = 3;

} // namespace

PatchEditorWidget::PatchEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(new Ui::PatchEditorWidget)
{
    m_ui->setupUi(this);
}

PatchEditorWidget::~PatchEditorWidget()
{
    delete m_ui;
}

EditorWidgetBase::Category PatchEditorWidget::psCategory() const
{
    return dman::sysex::PS::Patch;
}

void PatchEditorWidget::registerItemStrings()
{
    installPerformanceItemStrings();
}

// The units join in their order: the part units before the "Zone" icon, then
// the zone MIDI-out units, controller, sequences, effect, MIDI. Each unit is
// made in the page it stays on: the page is styled, and a styled unit that
// moves to another parent is styled again with its whole tree. Once set up,
// each gets the events of that restyle (replayStyleChange()), so that it
// measures itself as before.
void PatchEditorWidget::setupParts()
{
    installPartsSynchronizer();
    m_ui->tabWidget->setMinimumSize(kPatchTabWidgetMinimumSide, kPatchTabWidgetMinimumSide);
    createPartUnits();
    setZoneTabIcon();
    addZoneMidiOutUnits();
    addControllerUnit();
    addSequencesUnit();
    createEffectUnit();
    addMidiUnitContainer();
    removeMultiFunctionKeyTab();
    m_ui->tabWidget->setCurrentIndex(0);
    createNameLineEdit();
}

// Before any unit joins: adding a child editor hands it the synchroniser.
void PatchEditorWidget::installPartsSynchronizer()
{
    m_synchronizer = new PatchPartsSynchronizer(psDataContainer(), this);
}

PatchPartUnitWidget *PatchEditorWidget::createPartUnit(int part, QWidget *parent)
{
    return new PatchPartUnitWidget(part, this, parent);
}

// The four units side by side at the top left of the "Zone" page.
void PatchEditorWidget::createPartUnits()
{
    delete m_ui->tabZone->layout();
    auto *column = new QVBoxLayout(m_ui->tabZone);
    auto *units = new EditorPanel(m_ui->tabZone);
    auto *row = new QHBoxLayout(units);
    for (int part = 0; part < kPatchPartUnitCount; ++part) {
        PatchPartUnitWidget *unit = createPartUnit(part, units);
        addChildEditor(unit);
        row->addWidget(unit);
        m_partUnits.append(unit);
        connectPartUnit(unit);
    }
    row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->setContentsMargins(0, 0, 0, 0);
    replayStyleChange(units);
    column->addWidget(units);
    column->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Expanding));
}

void PatchEditorWidget::connectPartUnit(PatchPartUnitWidget *unit)
{
    connect(unit, &PatchPartUnitWidget::allSyncStateChangeRequired, this, &PatchEditorWidget::setAllSyncButtonState);
    if (unit->part() == 0) {
        connect(this, &PatchEditorWidget::part1ToneAreaChangedFromExternal, unit,
                &PatchPartUnitWidget::setPart1ToneAreaWithoutSend);
        connect(this, &PatchEditorWidget::part1DspLineChangedFromExternal, unit,
                &PatchPartUnitWidget::setPart1DspLineWithoutSend);
    }
    connect(unit, &PatchPartUnitWidget::part1234Changed, this, &PatchEditorWidget::part1234ChangedFromInternal);
    connect(this, &PatchEditorWidget::part1234ChangedFromExternal, unit,
            &PatchPartUnitWidget::setPart1234DataWithoutSend);
}

// The effect unit alone in a box on the "Effect" page.
void PatchEditorWidget::createEffectUnit()
{
    m_effectUnit = new PatchEtcEffectUnitWidget(m_ui->effect);
    connect(m_effectUnit, &PatchEtcEffectUnitWidget::dspSelectRequired, this, &PatchEditorWidget::dspSelectRequired);
    connect(this, &PatchEditorWidget::dspNumberChangedFromExternal, m_effectUnit,
            &PatchEtcEffectUnitWidget::setDspNumberWithoutSend);
    connect(this, &PatchEditorWidget::masterDspLineChangedFromExternal, m_effectUnit,
            &PatchEtcEffectUnitWidget::setDspLineWithoutSend);
    addChildEditor(m_effectUnit);
    placeUnitAlone(m_ui->effect, m_effectUnit);
}

void PatchEditorWidget::addMidiUnitContainer()
{
    m_midiUnitContainer = new PatchEtcMidiUnitContainerWidget(m_ui->midi);
    addChildEditor(m_midiUnitContainer);
    placeUnitAlone(m_ui->midi, m_midiUnitContainer);
}

void PatchEditorWidget::placeUnitAlone(QWidget *page, QWidget *unit)
{
    replayStyleChange(unit);
    auto *box = new QHBoxLayout(page);
    box->addWidget(unit);
    box->setSpacing(kPatchUnitBoxSpacing);
    box->setContentsMargins(0, 0, 0, 0);
}

QList<PartsSyncButton *> PatchEditorWidget::syncButtons() const
{
    QList<PartsSyncButton *> buttons;
    for (const PatchPartUnitWidget *unit : m_partUnits)
        buttons.append(unit->syncButton());
    return buttons;
}

void PatchEditorWidget::setZoneTabIcon()
{
    QPixmap strip(kZoneTabIconWidth, kZoneTabIconHeight);
    strip.fill(Qt::transparent);
    m_ui->tabWidget->setTabIcon(0, QIcon(strip));
    m_ui->tabWidget->setIconSize(strip.size());
}

// The four zones' MIDI-out units side by side, at their smallest size, in
// the top left corner of the "Zone MIDI" page.
void PatchEditorWidget::addZoneMidiOutUnits()
{
    auto *units = new EditorPanel(m_ui->tabZoneMidi);
    auto *row = new QHBoxLayout(units);
    for (int zone = 0; zone < kZoneMidiOutUnitCount; ++zone) {
        auto *unit = new PatchZoneMidiOutUnitWidget(zone, units);
        addChildEditor(unit);
        row->addWidget(unit);
        m_zoneMidiOutUnits.append(unit);
    }
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kZoneMidiOutUnitSpacing);
    replayStyleChange(units);
    units->setFixedSize(units->minimumSizeHint());
    placeChildWidget(m_ui->tabZoneMidi, units, false);
}

void PatchEditorWidget::addControllerUnit()
{
    m_controllerUnit = new PatchEtcControllerUnitWidget(m_ui->controller);
    addChildEditor(m_controllerUnit);
    placeUnitAlone(m_ui->controller, m_controllerUnit);
}

void PatchEditorWidget::addSequencesUnit()
{
    m_sequencesUnit = new PatchEtcSequencesUnitWidget(m_ui->sequencers);
    addChildEditor(m_sequencesUnit);
    placeUnitAlone(m_ui->sequencers, m_sequencesUnit);
}

// The multi-function keys are not edited on this page; the page object stays.
void PatchEditorWidget::removeMultiFunctionKeyTab()
{
    const int index = m_ui->tabWidget->indexOf(m_ui->tabMultiFuncKey);
    if (index >= 0)
        m_ui->tabWidget->removeTab(index);
}

void PatchEditorWidget::createNameLineEdit()
{
    m_nameLineEdit = new EditorPartsLineEdit(this);
    registerParts(m_nameLineEdit, PatchItem::Name, {}, 0);
    m_nameLineEdit->hide();
}

void PatchEditorWidget::setZoneMidiTabVisible(bool visible)
{
    const int index = m_ui->tabWidget->indexOf(m_ui->tabZoneMidi);
    if (visible && index < 0) {
        const int zoneIndex = m_ui->tabWidget->indexOf(m_ui->tabZone);
        // The form's own translation of the text, so that both agree.
        m_ui->tabWidget->insertTab(zoneIndex + 1, m_ui->tabZoneMidi,
                                   QCoreApplication::translate("PatchEditorWidget", "Zone MIDI"));
    } else if (!visible && index >= 0) {
        m_ui->tabWidget->removeTab(index);
    }
}

void PatchEditorWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    EditorWidgetBase::changeEvent(event);
}

void PatchEditorWidget::setDetachedWindowVisibles(bool visible)
{
    m_ui->tabWidget->setDetachedWindowVisibles(visible);
    EditorWidgetBase::setDetachedWindowVisibles(visible);
}

} // namespace kez::ted::gui
