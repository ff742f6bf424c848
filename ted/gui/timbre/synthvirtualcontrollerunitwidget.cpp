#include "synthvirtualcontrollerunitwidget.h"

#include "editorpartshidden.h"
#include "editorpartsmenu.h"
#include "keyboardinfo.h"
#include "psdatacontainer.h"
#include "psparametername.h"
#include "synthitemstrings.h"
#include "tedtimbrelogging.h"
#include "ui_synthvirtualcontrollerunitwidget.h"
#include "undobuffer.h"

#include <QAction>
#include <QMenu>

#include <array>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Synth parameter ids of one controller slot.
enum SynthVirtualControllerItemId : uint {
    SynthVcSourceItem = 99,
    SynthVcDestinationItem = 100,
    SynthVcDestinationIndexItem = 101,
    SynthVcDepthItem = 102,
};

// Destination blocks outside the oscillator groups.
constexpr int kSynthVcCommonBlock = 0;
constexpr int kSynthVcAllOscBlock = 6;
constexpr int kSynthVcNoElement = -1;
constexpr int kSynthVcExtGroup = 4;
constexpr int kSynthVcNoiseGroup = 5;
constexpr int kSynthVcPwmGroups = 2; // the groups below this one have PWM
constexpr int kSynthVcDspParameterId = 3;
constexpr int kSynthVcDspElements = 8;
constexpr int kSynthVcNoDepthId = -1;

// Menu titles, translated in the unit's context when the menu is built.
#define SYNTH_VC_TEXT(text) QT_TRANSLATE_NOOP("kez::ted::gui::SynthVirtualControllerUnitWidget", text)

// One plain entry: its title, the synth parameter id and the element.
struct SynthVcEntry
{
    const char *text;
    int id;
    int element;
};

// The oscillator groups in block order.
constexpr std::array<const char *, 6> kSynthVcGroupTitles = {
        SYNTH_VC_TEXT("Synth1"),
        SYNTH_VC_TEXT("Synth2"),
        SYNTH_VC_TEXT("PCM1"),
        SYNTH_VC_TEXT("PCM2"),
        SYNTH_VC_TEXT("Ext"),
        SYNTH_VC_TEXT("Noise")};

// The nine envelope points, in id order from an envelope's first id.
constexpr std::array<const char *, 9> kSynthVcEnvelopeTitles = {
        SYNTH_VC_TEXT("Init Lv"),
        SYNTH_VC_TEXT("Atk Time"),
        SYNTH_VC_TEXT("Atk Lv"),
        SYNTH_VC_TEXT("Dec Time"),
        SYNTH_VC_TEXT("Sus Lv"),
        SYNTH_VC_TEXT("Rel1 Time"),
        SYNTH_VC_TEXT("Rel1 Lv"),
        SYNTH_VC_TEXT("Rel2 Time"),
        SYNTH_VC_TEXT("Rel2 Lv")};

// One section of a sub-menu: its plain entries, then an "Env" sub-menu (with
// a "Depth" entry when the section has a depth id), then the two LFO depths.
struct SynthVcSection
{
    std::array<SynthVcEntry, 5> entries; // unused rows have no text
    int envelopeDepthId;
    int envelopeFirstId;
    int lfoDepthId;
};

constexpr SynthVcSection kSynthVcOscPitchSection = {
        {{{SYNTH_VC_TEXT("Pitch"), 9, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Detune"), 10, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow"), 23, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow Base"), 24, kSynthVcNoElement},
          {nullptr, 0, 0}}},
        21, 11, 8};
constexpr SynthVcSection kSynthVcOscFilterSection = {
        {{{SYNTH_VC_TEXT("Cutoff"), 25, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Touch Sense"), 27, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow"), 28, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow Base"), 29, kSynthVcNoElement},
          {nullptr, 0, 0}}},
        41, 31, 30};
constexpr SynthVcSection kSynthVcOscAmpSection = {
        {{{SYNTH_VC_TEXT("Volume"), 42, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Touch Sense"), 44, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow"), 45, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow Base"), 46, kSynthVcNoElement},
          {nullptr, 0, 0}}},
        kSynthVcNoDepthId, 48, 47};
constexpr SynthVcSection kSynthVcTotalFilterSection = {
        {{{SYNTH_VC_TEXT("Cutoff"), 73, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Resonance"), 74, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Touch Sense"), 75, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow"), 76, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow Base"), 77, kSynthVcNoElement}}},
        89, 79, 78};

// The entries of an oscillator's "OSC" sub-menu after the LFO depths.
constexpr std::array<SynthVcEntry, 1> kSynthVcPortamentoEntries = {{{SYNTH_VC_TEXT("Porta Time"), 5, kSynthVcNoElement}}};
constexpr std::array<SynthVcEntry, 3> kSynthVcPwmEntries = {{{SYNTH_VC_TEXT("PWM Pulse Width"), 58, kSynthVcNoElement},
                                                            {SYNTH_VC_TEXT("PWM LFO1 Depth"), 60, 0},
                                                            {SYNTH_VC_TEXT("PWM LFO2 Depth"), 60, 1}}};
constexpr std::array<SynthVcEntry, 4> kSynthVcExtEntries = {
        {{SYNTH_VC_TEXT("Original Key"), 62, kSynthVcNoElement},
         {SYNTH_VC_TEXT("Mic/Inst Level"), 67, kSynthVcNoElement},
         {SYNTH_VC_TEXT("Noise Gate Threshold"), 68, kSynthVcNoElement},
         {SYNTH_VC_TEXT("Noise Gate Release"), 69, kSynthVcNoElement}}};
constexpr std::array<SynthVcEntry, 5> kSynthVcLfoEntries = {{{SYNTH_VC_TEXT("Rate"), 93, kSynthVcNoElement},
                                                            {SYNTH_VC_TEXT("Depth"), 94, kSynthVcNoElement},
                                                            {SYNTH_VC_TEXT("Delay"), 95, kSynthVcNoElement},
                                                            {SYNTH_VC_TEXT("Rise"), 96, kSynthVcNoElement},
                                                            {SYNTH_VC_TEXT("Mod Depth"), 98, kSynthVcNoElement}}};

#undef SYNTH_VC_TEXT

QString synthVcText(const char *text)
{
    return SynthVirtualControllerUnitWidget::tr(text);
}

template <std::size_t N>
void addSynthVcEntries(QMenu *menu, int block, const std::array<SynthVcEntry, N> &entries)
{
    for (const SynthVcEntry &entry : entries) {
        if (entry.text)
            SynthVirtualControllerUnitWidget::addParameterAction(menu, synthVcText(entry.text), PS::Synth, block,
                                                                 entry.id, entry.element);
    }
}

// The "Env" sub-menu and the two LFO depths of a section.
void addSynthVcEnvelopeAndLfo(QMenu *menu, int block, const SynthVcSection &section)
{
    QMenu *envelope = menu->addMenu(SynthVirtualControllerUnitWidget::tr("Env"));
    if (section.envelopeDepthId != kSynthVcNoDepthId)
        SynthVirtualControllerUnitWidget::addParameterAction(envelope, SynthVirtualControllerUnitWidget::tr("Depth"),
                                                             PS::Synth, block, section.envelopeDepthId,
                                                             kSynthVcNoElement);
    for (int point = 0; point < int(kSynthVcEnvelopeTitles.size()); ++point)
        SynthVirtualControllerUnitWidget::addParameterAction(envelope, synthVcText(kSynthVcEnvelopeTitles[point]),
                                                             PS::Synth, block, section.envelopeFirstId + point,
                                                             kSynthVcNoElement);
    for (int lfo = 0; lfo < 2; ++lfo)
        SynthVirtualControllerUnitWidget::addParameterAction(
                menu, SynthVirtualControllerUnitWidget::tr("LFO%1 Depth").arg(lfo + 1), PS::Synth, block,
                section.lfoDepthId, lfo);
}

// A sub-menu holding a section of plain entries, the envelope and the LFO depths.
QMenu *addSynthVcSectionMenu(QMenu *parent, const QString &title, int block, const SynthVcSection &section)
{
    QMenu *menu = parent->addMenu(title);
    addSynthVcEntries(menu, block, section.entries);
    addSynthVcEnvelopeAndLfo(menu, block, section);
    return menu;
}

// One oscillator group: its portamento and pitch (not for the noise
// oscillator), its filter and its amplifier.
void addSynthVcOscillatorGroup(QMenu *root, int group)
{
    QMenu *menu = root->addMenu(synthVcText(kSynthVcGroupTitles[group]));
    if (group != kSynthVcNoiseGroup) {
        addSynthVcEntries(menu, group, kSynthVcPortamentoEntries);
        QMenu *osc = addSynthVcSectionMenu(menu, SynthVirtualControllerUnitWidget::tr("OSC"), group,
                                           kSynthVcOscPitchSection);
        if (group < kSynthVcPwmGroups)
            addSynthVcEntries(osc, group, kSynthVcPwmEntries);
        // The external input's own parameters are common to the tone.
        if (group == kSynthVcExtGroup)
            addSynthVcEntries(osc, kSynthVcCommonBlock, kSynthVcExtEntries);
    }
    addSynthVcSectionMenu(menu, SynthVirtualControllerUnitWidget::tr("Filter"), group, kSynthVcOscFilterSection);
    addSynthVcSectionMenu(menu, SynthVirtualControllerUnitWidget::tr("Amp"), group, kSynthVcOscAmpSection);
}

} // namespace

SynthVirtualControllerUnitWidget::SynthVirtualControllerUnitWidget(int index, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::SynthVirtualControllerUnitWidget>())
    , m_index(index)
    , m_hiddenPart(new EditorPartsHidden(this))
{
    m_ui->setupUi(this);
}

SynthVirtualControllerUnitWidget::~SynthVirtualControllerUnitWidget() = default;

EditorWidgetBase::Category SynthVirtualControllerUnitWidget::psCategory() const
{
    return PS::Synth;
}

void SynthVirtualControllerUnitWidget::setupParts()
{
    const QVector<ushort> blocks{ushort(m_index)};
    m_ui->destination->setPartsMenu(createDestinationMenu(m_ui->destination));
    registerParts(m_ui->destination, SynthVcDestinationItem, blocks, 0);
    registerParts(m_hiddenPart, SynthVcDestinationIndexItem, blocks, 0);
    registerParts(m_ui->source, SynthVcSourceItem, blocks, 0);
    registerParts(m_ui->depth, SynthVcDepthItem, blocks, 0);
}

bool SynthVirtualControllerUnitWidget::isDestinationPart(const EditorPartsMixin *part) const
{
    return part == m_ui->destination || part == m_hiddenPart;
}

QList<EditorPartsMixin *> SynthVirtualControllerUnitWidget::partsChangedWith(EditorPartsMixin *part)
{
    if (part == m_ui->destination)
        return {m_ui->destination, m_hiddenPart};
    return EditorWidgetBase::partsChangedWith(part);
}

void SynthVirtualControllerUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (widget != m_ui->destination || !m_psDataContainer) {
        EditorWidgetBase::storePartValue(widget, value);
        return;
    }
    // The chosen entry's destination, not the passed text: the entry is what
    // the user chose.
    const QAction *current = m_ui->destination->partsMenu()->currentAction();
    const QString destination = current ? EditorPartsMenu::valueOf(current) : QString();
    const qsizetype bar = destination.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        qCDebug(lcTedTimbre) << "controller destination without a block, nothing stored:" << destination;
        return;
    }
    const QVector<ushort> blocks{ushort(m_index)};
    m_psDataContainer->setValueText(destination.mid(bar + 1), int(SynthVcDestinationItem), blocks, 0, true);
    UndoBuffer::SuspendScope suspended(undoBuffer());
    m_psDataContainer->setValueText(destination.left(bar), int(SynthVcDestinationIndexItem), blocks, 0, true);
}

void SynthVirtualControllerUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (!isDestinationPart(part)) {
        EditorWidgetBase::loadPartValue(part);
        return;
    }
    const QString destination =
            valueTextOfParts(m_hiddenPart) + QLatin1Char('|') + valueTextOfParts(m_ui->destination);
    UndoBuffer::SuspendScope suspended(undoBuffer());
    m_ui->destination->setValueFromString(destination);
}

void SynthVirtualControllerUnitWidget::setPartsToDefault(EditorPartsMixin *part)
{
    // The index first, so that the parameter's default is shown with it.
    if (part == m_ui->destination)
        EditorWidgetBase::setPartsToDefault(m_hiddenPart);
    EditorWidgetBase::setPartsToDefault(part);
}

void SynthVirtualControllerUnitWidget::setAllOscMenuVisibleByKeyboard()
{
    const dman::data::KeyboardInfo *info = dman::data::currentKeyboardInfo();
    if (!info || !m_allOscMenu)
        return;
    m_allOscMenu->menuAction()->setVisible(info->hasExtraControllerDestinations());
}

QStringList SynthVirtualControllerUnitWidget::oscAllIdNames()
{
    return synthOscAllIdNames();
}

QString SynthVirtualControllerUnitWidget::destinationValue(int block, const QString &name, int element)
{
    QString value = QString::number(block) + QLatin1Char('|') + name;
    if (element >= 0)
        value += QLatin1Char('|') + QString::number(element);
    return value;
}

void SynthVirtualControllerUnitWidget::addValueAction(QMenu *menu, const QString &text, const QString &value)
{
    QAction *action = menu->addAction(text);
    action->setProperty(EditorPartsMenu::ValueProperty, value);
}

void SynthVirtualControllerUnitWidget::addParameterAction(QMenu *menu, const QString &text, PS::Category category,
                                                          int block, int id, int element)
{
    addValueAction(menu, text, destinationValue(block, PsGetParameterName(category, id), element));
}

void SynthVirtualControllerUnitWidget::addAllOscAction(QMenu *menu, const QString &text, const QString &name)
{
    addValueAction(menu, text, destinationValue(kSynthVcAllOscBlock, name, kSynthVcNoElement));
}

QMenu *SynthVirtualControllerUnitWidget::createDestinationMenu(QWidget *parent)
{
    auto *root = new QMenu(parent);
    for (int group = 0; group < int(kSynthVcGroupTitles.size()); ++group)
        addSynthVcOscillatorGroup(root, group);

    const QStringList allNames = oscAllIdNames();
    m_allOscMenu = root->addMenu(tr("All OSC"));
    addAllOscAction(m_allOscMenu, tr("Porta Time"), allNames.value(0));
    QMenu *envelope = m_allOscMenu->addMenu(tr("F&&A Env"));
    for (int point = 0; point < int(kSynthVcEnvelopeTitles.size()); ++point)
        addAllOscAction(envelope, synthVcText(kSynthVcEnvelopeTitles[point]), allNames.value(point + 1));

    addSynthVcSectionMenu(root, tr("Total Filter"), kSynthVcCommonBlock, kSynthVcTotalFilterSection);

    for (int lfo = 0; lfo < 2; ++lfo)
        addSynthVcEntries(root->addMenu(tr("LFO%1").arg(lfo + 1)), lfo, kSynthVcLfoEntries);

    QMenu *dsp = root->addMenu(tr("DSP"));
    for (int element = 0; element < kSynthVcDspElements; ++element)
        addParameterAction(dsp, tr("Parameter%1").arg(element + 1), PS::Dsp, kSynthVcCommonBlock,
                           kSynthVcDspParameterId, element);
    return root;
}

} // namespace kez::ted::gui
