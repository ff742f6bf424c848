#include "syntheditorwidget.h"

#include "keynamefont.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "synthitemstrings.h"
#include "synthlfounitwidget.h"
#include "synthoscunitwidget.h"
#include "synthpartssynchronizer.h"
#include "synthtotalfilterenvelopeeditorwidget.h"
#include "synthvirtualcontrollerunitwidget.h"
#include "ui_syntheditorwidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include <array>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Parameter ids of the synth set that the page binds or overrides.
enum SynthPageItemId : uint {
    SynthPagePitchEnvelopeInitLevelItem = 11,
    SynthPagePitchEnvelopeAttackLevelItem = 13,
    SynthPagePitchEnvelopeSustainLevelItem = 15,
    SynthPagePitchEnvelopeRelease1LevelItem = 17,
    SynthPagePitchEnvelopeRelease2LevelItem = 19,
    SynthPageAmpLevelItem = 42,
    SynthPageAmpEnvelopeAttackLevelItem = 50,
    SynthPageAmpEnvelopeSustainLevelItem = 52,
    SynthPageTotalFilterTypeItem = 72,
    SynthPageTotalFilterCutoffItem = 73,
    SynthPageTotalFilterResonanceItem = 74,
    SynthPageTotalFilterTouchItem = 75,
    SynthPageTotalFilterKeyFollowItem = 76,
    SynthPageTotalFilterKeyFollowBaseItem = 77,
    SynthPageTotalFilterLfoDepthItem = 78,
    SynthPageTotalFilterEnvelopeDepthItem = 89,
    SynthPageTotalFilterEgRetriggerItem = 90,
};

// The EXT oscillator, whose amp levels default to their maximum.
constexpr ushort kSynthPageExtOscBlock = 4;

constexpr std::array<uint, 3> kSynthPageExtOscMaximumDefaultItems = {
        SynthPageAmpLevelItem, SynthPageAmpEnvelopeAttackLevelItem, SynthPageAmpEnvelopeSustainLevelItem};

// The pitch envelope levels, stored around 64 on every oscillator.
constexpr std::array<uint, 5> kSynthPagePitchLevelItems = {
        SynthPagePitchEnvelopeInitLevelItem, SynthPagePitchEnvelopeAttackLevelItem,
        SynthPagePitchEnvelopeSustainLevelItem, SynthPagePitchEnvelopeRelease1LevelItem,
        SynthPagePitchEnvelopeRelease2LevelItem};
constexpr quint32 kSynthPagePitchLevelCentre = 64;

// The slots' boxes in the virtual-controller window.
constexpr int kSynthPageControllerRows = 4;
constexpr int kSynthPageControllerGridSpacing = 3;

} // namespace

SynthEditorWidget::SynthEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::SynthEditorWidget>())
{
    m_ui->setupUi(this);
    // Set while the box is empty: a font change lays out every item again.
    m_ui->totalFilterKeyFollowBase->setAllFonts(keyNameFont());
}

SynthEditorWidget::~SynthEditorWidget() = default;

EditorWidgetBase::Category SynthEditorWidget::psCategory() const
{
    return PS::Synth;
}

void SynthEditorWidget::registerItemStrings()
{
    registerSynthItemStrings();
}

void SynthEditorWidget::setupParts()
{
    // Installed before the units are added, so that all of them share it.
    m_synchronizer = new SynthPartsSynchronizer(m_psDataContainer, this);
    // A part reads the override of its path when it is registered.
    if (m_psDataContainer)
        setAttribOverrides(*m_psDataContainer);
    addOscUnits();
    addLfoUnits();
    addTotalFilterEnvelopeEditor();
    addVirtualControllerWindow();
    registerTotalFilterParts();
    arrangeUnits();
    addCopyAndPasteGroups();
}

void SynthEditorWidget::setAttribOverrides(const data::PsDataContainer &container)
{
    for (uint id : kSynthPageExtOscMaximumDefaultItems) {
        PsParameterAttrib attrib = PsGetParameterAttrib(PS::Synth, int(id));
        attrib.defaultValue = attrib.max;
        data::PsDataContainer::setAttribOverride(container.key(int(id), {kSynthPageExtOscBlock}, 0), attrib);
    }
    for (uint id : kSynthPagePitchLevelItems) {
        PsParameterAttrib attrib = PsGetParameterAttrib(PS::Synth, int(id));
        attrib.defaultValue = kSynthPagePitchLevelCentre;
        attrib.displayOffset = kSynthPagePitchLevelCentre;
        for (ushort osc = 0; osc < OscCount; ++osc)
            data::PsDataContainer::setAttribOverride(container.key(int(id), {osc}, 0), attrib);
    }
}

void SynthEditorWidget::addOscUnits()
{
    const std::array<QPushButton *, OscCount> buttons = {m_ui->synthOsc1Button, m_ui->synthOsc2Button,
                                                         m_ui->pcmOsc1Button,   m_ui->pcmOsc2Button,
                                                         m_ui->extOscButton,    m_ui->noiseOscButton};
    for (int index = 0; index < OscCount; ++index) {
        SynthOscUnitWidget *unit = createOscUnit(index);
        addDetachedChildEditor(unit);
        QPushButton *button = buttons.at(std::size_t(index));
        unit->setWindowTitle(button->text());
        // Opens the window, or brings it back when minimised.
        connect(button, &QPushButton::clicked, unit, &QWidget::showNormal);
        m_oscUnits.append(unit);
    }
}

void SynthEditorWidget::addLfoUnits()
{
    // Each unit is made where it stays: a styled unit that moves is restyled.
    QBoxLayout *row = createLfoRow();
    for (int index = 0; index < LfoCount; ++index) {
        auto *unit = new SynthLfoUnitWidget(index, row->parentWidget());
        addChildEditor(unit);
        row->addWidget(unit);
        m_lfoUnits.append(unit);
    }
}

QBoxLayout *SynthEditorWidget::createLfoRow()
{
    return new QHBoxLayout(m_ui->lfoGroupBox);
}

void SynthEditorWidget::addTotalFilterEnvelopeEditor()
{
    m_totalFilterEnvelopeEditor = new SynthTotalFilterEnvelopeEditorWidget(-1, this);
    addDetachedChildEditor(m_totalFilterEnvelopeEditor);
}

void SynthEditorWidget::addVirtualControllerWindow()
{
    m_virtualControllerWindow = createVirtualControllerWindow();
    auto *grid = new QGridLayout(m_virtualControllerWindow);
    grid->setSpacing(kSynthPageControllerGridSpacing);
    for (int index = 0; index < VirtualControllerCount; ++index) {
        // Made before its box, which keeps the focus chain's order, and moved
        // into the box before it is set up: while nothing in it is polished,
        // the move restyles nothing. Its boxes measure themselves once set up.
        auto *unit = new SynthVirtualControllerUnitWidget(index, this);
        auto *box = new QGroupBox(QStringLiteral(" %1 ").arg(index + 1), m_virtualControllerWindow);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(3, 12, 3, 3);
        boxLayout->addWidget(unit);
        addChildEditor(unit);
        // Slots 1 to 4 in the first column, 5 to 8 in the second.
        grid->addWidget(box, index % kSynthPageControllerRows, index / kSynthPageControllerRows);
        connect(this, &SynthEditorWidget::keyboardConnected, unit,
                &SynthVirtualControllerUnitWidget::setAllOscMenuVisibleByKeyboard);
    }
    m_virtualControllerWindow->setWindowTitle(tr("Virtual Controllers"));
    m_virtualControllerWindow->resize(m_virtualControllerWindow->minimumSizeHint());
    connect(m_ui->virtualController, &QPushButton::clicked, m_virtualControllerWindow, &QWidget::show);
}

void SynthEditorWidget::registerTotalFilterParts()
{
    struct TotalFilterBinding {
        EditorPartsMixin *part;
        uint id;
        int element;
    };
    // Both LFO depths are elements of one parameter.
    const std::array<TotalFilterBinding, 10> bindings = {{
            {m_ui->totalFilterType, SynthPageTotalFilterTypeItem, 0},
            {m_ui->cutoff, SynthPageTotalFilterCutoffItem, 0},
            {m_ui->resonance, SynthPageTotalFilterResonanceItem, 0},
            {m_ui->touchSensitivity, SynthPageTotalFilterTouchItem, 0},
            {m_ui->keyFollow, SynthPageTotalFilterKeyFollowItem, 0},
            {m_ui->totalFilterKeyFollowBase, SynthPageTotalFilterKeyFollowBaseItem, 0},
            {m_ui->lfo1Depth, SynthPageTotalFilterLfoDepthItem, 0},
            {m_ui->lfo2Depth, SynthPageTotalFilterLfoDepthItem, 1},
            {m_ui->envelopeDepth, SynthPageTotalFilterEnvelopeDepthItem, 0},
            {m_ui->egRetrigger, SynthPageTotalFilterEgRetriggerItem, 0},
    }};
    for (const TotalFilterBinding &binding : bindings)
        registerParts(binding.part, binding.id, {}, binding.element);
}

void SynthEditorWidget::addCopyAndPasteGroups()
{
    // The expressions are searched anywhere in a path: "SYNTH_OSC" leaves
    // out the SYNTH_EXT_OSC_ parameters and SYNTH_SYNC_OSC.
    addCopyAndPasteGroup(this, tr("All Synth"), QStringLiteral(".+"));
    addCopyAndPasteGroup(m_ui->oscGroupBox, tr("All OSC"), QStringLiteral("SYNTH_OSC"));
    addCopyAndPasteGroup(m_ui->lfoGroupBox, tr("Both LFO"), QStringLiteral("SYNTH_LFO"));
    addCopyAndPasteGroup(m_ui->totalFilterGroupBox, tr("Total Filter"), QStringLiteral("SYNTH_TOTAL_FILTER"));
}

SynthOscUnitWidget *SynthEditorWidget::createOscUnit(int index)
{
    return new SynthOscUnitWidget(index, this);
}

QWidget *SynthEditorWidget::createVirtualControllerWindow()
{
    return new QWidget(this, Qt::Window);
}

void SynthEditorWidget::arrangeUnits()
{
}

void SynthEditorWidget::on_totalFilterEnvelope_clicked()
{
    if (m_totalFilterEnvelopeEditor)
        m_totalFilterEnvelopeEditor->setVisible(true);
}

} // namespace kez::ted::gui
