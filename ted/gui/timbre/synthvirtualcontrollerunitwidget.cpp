/*
 * Builds the menu of destinations a synth tone's controller slot can drive, and binds the slot's
 * source, destination and depth to their parameters. A destination travels as one text, block,
 * bar, parameter name and sometimes bar and element, but is stored as two parameters: the block
 * goes into the destination index and the rest into the destination. Storing splits the text at
 * its first bar and loading joins the halves again, so the menu rows and both conversions must
 * agree on that format. The menu rows are built once and shared between the slots on screen.
 * Setting up the parts also records the row of the "All OSC" menu, which the keyboard-dependent
 * hiding needs.
 */
#include "synthvirtualcontrollerunitwidget.h"

#include "editormenutable.h"
#include "editorpartshidden.h"
#include "editorpartsmenu.h"
#include "editorpartsmenubutton.h"
#include "keyboardinfo.h"
#include "psdatacontainer.h"
#include "psparametername.h"
#include "synthitemstrings.h"
#include "tedtimbrelogging.h"
#include "ui_synthvirtualcontrollerunitwidget.h"
#include "undobuffer.h"

#include <array>
#include <memory>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Synth parameter ids of one controller slot.
enum SynthVirtualControllerItemId : uint {
    SynthVcSourceItem = 99,
    // Holds what follows the first bar of a destination text: the parameter name, with bar and
    // element where there is one.
    SynthVcDestinationItem = 100,
    // Holds the block number in front of the first bar; the hidden part carries it.
    SynthVcDestinationIndexItem = 101,
    SynthVcDepthItem = 102,
};

// Destination blocks outside the oscillator groups.
constexpr int kSynthVcCommonBlock = 0;
// One past the last oscillator group (5), so it collides with no single oscillator's block.
constexpr int kSynthVcAllOscBlock = 6;
// Negative, so destinationValue() leaves the element out; element 0 is a real element and is
// written.
constexpr int kSynthVcNoElement = -1;
// This and the noise group are positions in kSynthVcGroupTitles and must move with its order.
constexpr int kSynthVcExtGroup = 4;
constexpr int kSynthVcNoiseGroup = 5;
constexpr int kSynthVcPwmGroups = 2; // the groups below this one have PWM
constexpr int kSynthVcDspParameterId = 3;
constexpr int kSynthVcDspElements = 8;
// Marks a section whose envelope gets no "Depth" entry.
constexpr int kSynthVcNoDepthId = -1;

// Menu titles, translated in the unit's context when the menu is built.
#define SYNTH_VC_TEXT(text) QT_TRANSLATE_NOOP("kez::ted::gui::SynthVirtualControllerUnitWidget", text)

// One plain entry: its title, the synth parameter id and the element.
struct SynthVcEntry
{
    // Null marks an unused row, which addSynthVcEntries() skips.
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
    // kSynthVcNoDepthId when the envelope has no depth parameter.
    int envelopeDepthId;
    // The id of "Init Lv"; the other eight points must follow it without a gap, in the order of
    // kSynthVcEnvelopeTitles.
    int envelopeFirstId;
    // One id for both LFOs, told apart by element 0 and 1.
    int lfoDepthId;
};

// The envelope points take ids 11 to 19, so "Sus Lv", the point at position 4, is id 15; the depth
// is id 21.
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
// The points take ids 48 to 56. There is no envelope depth here, so "Env" starts directly with
// "Init Lv".
constexpr SynthVcSection kSynthVcOscAmpSection = {
        {{{SYNTH_VC_TEXT("Volume"), 42, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Touch Sense"), 44, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow"), 45, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow Base"), 46, kSynthVcNoElement},
          {nullptr, 0, 0}}},
        kSynthVcNoDepthId, 48, 47};
// Fills all five rows, so another plain entry needs a larger array in SynthVcSection. The points
// take ids 79 to 87, in the common block.
constexpr SynthVcSection kSynthVcTotalFilterSection = {
        {{{SYNTH_VC_TEXT("Cutoff"), 73, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Resonance"), 74, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Touch Sense"), 75, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow"), 76, kSynthVcNoElement},
          {SYNTH_VC_TEXT("Key Follow Base"), 77, kSynthVcNoElement}}},
        89, 79, 78};

// The entries of an oscillator's "OSC" sub-menu after the LFO depths.
constexpr std::array<SynthVcEntry, 1> kSynthVcPortamentoEntries = {{{SYNTH_VC_TEXT("Porta Time"), 5, kSynthVcNoElement}}};
// Both depths share id 60 and differ in the element alone.
constexpr std::array<SynthVcEntry, 3> kSynthVcPwmEntries = {{{SYNTH_VC_TEXT("PWM Pulse Width"), 58, kSynthVcNoElement},
                                                            {SYNTH_VC_TEXT("PWM LFO1 Depth"), 60, 0},
                                                            {SYNTH_VC_TEXT("PWM LFO2 Depth"), 60, 1}}};
constexpr std::array<SynthVcEntry, 4> kSynthVcExtEntries = {
        {{SYNTH_VC_TEXT("Original Key"), 62, kSynthVcNoElement},
         {SYNTH_VC_TEXT("Mic/Inst Level"), 67, kSynthVcNoElement},
         {SYNTH_VC_TEXT("Noise Gate Threshold"), 68, kSynthVcNoElement},
         {SYNTH_VC_TEXT("Noise Gate Release"), 69, kSynthVcNoElement}}};
// Both LFOs use these ids; the block, 0 or 1, says which LFO is meant. The ids are not
// consecutive: 97 is left out.
constexpr std::array<SynthVcEntry, 5> kSynthVcLfoEntries = {{{SYNTH_VC_TEXT("Rate"), 93, kSynthVcNoElement},
                                                            {SYNTH_VC_TEXT("Depth"), 94, kSynthVcNoElement},
                                                            {SYNTH_VC_TEXT("Delay"), 95, kSynthVcNoElement},
                                                            {SYNTH_VC_TEXT("Rise"), 96, kSynthVcNoElement},
                                                            {SYNTH_VC_TEXT("Mod Depth"), 98, kSynthVcNoElement}}};

#undef SYNTH_VC_TEXT

// The tables hold untranslated literals marked with QT_TRANSLATE_NOOP, so the lookup happens here,
// at run time. It finds them because the marked context is this class's full name.
QString synthVcText(const char *text)
{
    return SynthVirtualControllerUnitWidget::tr(text);
}

// The category decides which parameter list the id is looked up in: the same number means
// something else under PS::Dsp than under PS::Synth.
void addSynthVcParameter(EditorMenuTable &table, int menu, const QString &text, PS::Category category, int block,
                         int id, int element)
{
    table.addEntry(menu, text,
                   SynthVirtualControllerUnitWidget::destinationValue(block, PsGetParameterName(category, id), element));
}

// An entry that addresses all oscillators (block 6).
void addSynthVcAllOsc(EditorMenuTable &table, int menu, const QString &text, const QString &name)
{
    table.addEntry(menu, text,
                   SynthVirtualControllerUnitWidget::destinationValue(kSynthVcAllOscBlock, name, kSynthVcNoElement));
}

// A template because the entry tables differ in length, from one row to five.
template <std::size_t N>
void addSynthVcEntries(EditorMenuTable &table, int menu, int block, const std::array<SynthVcEntry, N> &entries)
{
    for (const SynthVcEntry &entry : entries) {
        if (entry.text)
            addSynthVcParameter(table, menu, synthVcText(entry.text), PS::Synth, block, entry.id, entry.element);
    }
}

// The "Env" sub-menu and the two LFO depths of a section.
void addSynthVcEnvelopeAndLfo(EditorMenuTable &table, int menu, int block, const SynthVcSection &section)
{
    // The row number of the new sub-menu serves as the parent of the entries added below.
    const int envelope = table.addMenu(menu, SynthVirtualControllerUnitWidget::tr("Env"));
    if (section.envelopeDepthId != kSynthVcNoDepthId)
        addSynthVcParameter(table, envelope, SynthVirtualControllerUnitWidget::tr("Depth"), PS::Synth, block,
                            section.envelopeDepthId, kSynthVcNoElement);
    for (int point = 0; point < int(kSynthVcEnvelopeTitles.size()); ++point)
        addSynthVcParameter(table, envelope, synthVcText(kSynthVcEnvelopeTitles[point]), PS::Synth, block,
                            section.envelopeFirstId + point, kSynthVcNoElement);
    // Titles count from 1 and elements from 0: "LFO2 Depth" of oscillator block 0 becomes "0|",
    // the parameter's name and "|1".
    for (int lfo = 0; lfo < 2; ++lfo)
        addSynthVcParameter(table, menu, SynthVirtualControllerUnitWidget::tr("LFO%1 Depth").arg(lfo + 1), PS::Synth,
                            block, section.lfoDepthId, lfo);
}

// A sub-menu holding a section of plain entries, the envelope and the LFO depths.
int addSynthVcSectionMenu(EditorMenuTable &table, int parent, const QString &title, int block,
                          const SynthVcSection &section)
{
    const int menu = table.addMenu(parent, title);
    addSynthVcEntries(table, menu, block, section.entries);
    addSynthVcEnvelopeAndLfo(table, menu, block, section);
    // Returned so that the caller can append entries after the LFO depths, as the oscillator group
    // does for PWM and the external input.
    return menu;
}

// One oscillator group: its portamento and pitch (not for the noise
// oscillator), its filter and its amplifier.
void addSynthVcOscillatorGroup(EditorMenuTable &table, int group)
{
    const int menu = table.addMenu(EditorMenuTable::Top, synthVcText(kSynthVcGroupTitles[group]));
    if (group != kSynthVcNoiseGroup) {
        // Portamento goes straight into the group's menu, beside the "OSC" sub-menu and not inside
        // it.
        addSynthVcEntries(table, menu, group, kSynthVcPortamentoEntries);
        const int osc = addSynthVcSectionMenu(table, menu, SynthVirtualControllerUnitWidget::tr("OSC"), group,
                                              kSynthVcOscPitchSection);
        // True for groups 0 and 1, the two synth oscillators.
        if (group < kSynthVcPwmGroups)
            addSynthVcEntries(table, osc, group, kSynthVcPwmEntries);
        // The external input's own parameters are common to the tone.
        if (group == kSynthVcExtGroup)
            addSynthVcEntries(table, osc, kSynthVcCommonBlock, kSynthVcExtEntries);
    }
    addSynthVcSectionMenu(table, menu, SynthVirtualControllerUnitWidget::tr("Filter"), group,
                          kSynthVcOscFilterSection);
    addSynthVcSectionMenu(table, menu, SynthVirtualControllerUnitWidget::tr("Amp"), group, kSynthVcOscAmpSection);
}

// The whole destination menu as rows, and its "All OSC" sub-menu for the
// model's say on it.
struct SynthVcDestinations
{
    EditorMenuTable table;
    // Stays negative until the row exists; setAllOscMenuVisibleByKeyboard() takes a negative row
    // as nothing to show or hide.
    int allOscRow = -1;
};

std::shared_ptr<const SynthVcDestinations> makeSynthVcDestinations()
{
    auto destinations = std::make_shared<SynthVcDestinations>();
    EditorMenuTable &table = destinations->table;
    // The group number doubles as the block number in the destination texts, so the titles must
    // stay in block order.
    for (int group = 0; group < int(kSynthVcGroupTitles.size()); ++group)
        addSynthVcOscillatorGroup(table, group);

    // Read by position: name 0 is the portamento time and names 1 to 9 are the envelope points in
    // title order. A list that is too short gives empty names, not a crash, because value() checks
    // the index.
    const QStringList allNames = SynthVirtualControllerUnitWidget::oscAllIdNames();
    const int allOsc = table.addMenu(EditorMenuTable::Top, SynthVirtualControllerUnitWidget::tr("All OSC"));
    destinations->allOscRow = allOsc;
    addSynthVcAllOsc(table, allOsc, SynthVirtualControllerUnitWidget::tr("Porta Time"), allNames.value(0));
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    const int envelope = table.addMenu(allOsc, SynthVirtualControllerUnitWidget::tr("F&&A Env"));
    for (int point = 0; point < int(kSynthVcEnvelopeTitles.size()); ++point)
        addSynthVcAllOsc(table, envelope, synthVcText(kSynthVcEnvelopeTitles[point]), allNames.value(point + 1));

    addSynthVcSectionMenu(table, EditorMenuTable::Top, SynthVirtualControllerUnitWidget::tr("Total Filter"),
                          kSynthVcCommonBlock, kSynthVcTotalFilterSection);

    for (int lfo = 0; lfo < 2; ++lfo) {
        const int menu = table.addMenu(EditorMenuTable::Top, SynthVirtualControllerUnitWidget::tr("LFO%1").arg(lfo + 1));
        // Here the block is the LFO's number, not an oscillator.
        addSynthVcEntries(table, menu, lfo, kSynthVcLfoEntries);
    }

    const int dsp = table.addMenu(EditorMenuTable::Top, SynthVirtualControllerUnitWidget::tr("DSP"));
    // Eight entries for one DSP parameter: "Parameter1" is element 0 and "Parameter8" is element
    // 7.
    for (int element = 0; element < kSynthVcDspElements; ++element)
        addSynthVcParameter(table, dsp, SynthVirtualControllerUnitWidget::tr("Parameter%1").arg(element + 1), PS::Dsp,
                            kSynthVcCommonBlock, kSynthVcDspParameterId, element);
    return destinations;
}

// One set of rows for every slot on screen, its titles translated when the
// first of them was set up; made anew once no slot holds it.
std::shared_ptr<const SynthVcDestinations> sharedSynthVcDestinations()
{
    // A weak pointer, so the cache itself does not keep the rows alive; the menus that hold them
    // do.
    static std::weak_ptr<const SynthVcDestinations> shared;
    std::shared_ptr<const SynthVcDestinations> destinations = shared.lock();
    if (!destinations) {
        destinations = makeSynthVcDestinations();
        shared = destinations;
    }
    return destinations;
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

// Defined here because deleting m_ui needs the complete generated form class, which this file
// includes.
SynthVirtualControllerUnitWidget::~SynthVirtualControllerUnitWidget() = default;

EditorWidgetBase::Category SynthVirtualControllerUnitWidget::psCategory() const
{
    return PS::Synth;
}

void SynthVirtualControllerUnitWidget::setupParts()
{
    const QVector<ushort> blocks{ushort(m_index)};
    const std::shared_ptr<const SynthVcDestinations> destinations = sharedSynthVcDestinations();
    m_allOscRow = destinations->allOscRow;
    // The pointer refers to the table but shares ownership of the whole SynthVcDestinations, so
    // the rows live as long as the menu holds it. The rows are const because other slots use the
    // same ones.
    m_ui->destination->setPartsMenu(std::shared_ptr<const EditorMenuTable>(destinations, &destinations->table));
    registerParts(m_ui->destination, SynthVcDestinationItem, blocks, 0);
    // Registered like a visible control, so that the block half of the destination is loaded and
    // reset through the same paths.
    registerParts(m_hiddenPart, SynthVcDestinationIndexItem, blocks, 0);
    registerParts(m_ui->source, SynthVcSourceItem, blocks, 0);
    registerParts(m_ui->depth, SynthVcDepthItem, blocks, 0);
}

// Either half changes the text to be shown, so loading one or the other rebuilds the whole
// destination.
bool SynthVirtualControllerUnitWidget::isDestinationPart(const EditorPartsMixin *part) const
{
    return part == m_ui->destination || part == m_hiddenPart;
}

QList<EditorPartsMixin *> SynthVirtualControllerUnitWidget::partsChangedWith(EditorPartsMixin *part)
{
    // One choice in the menu writes both parameters, so both parts count as changed.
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
    const QString destination = m_ui->destination->partsMenu()->currentValue();
    // The first bar alone separates the halves, since a second one may precede the element:
    // "0|NAME|1" is stored as "NAME|1" in the destination and "0" in the index.
    const qsizetype bar = destination.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        qCDebug(lcTedTimbre) << "controller destination without a block, nothing stored:" << destination;
        return;
    }
    const QVector<ushort> blocks{ushort(m_index)};
    m_psDataContainer->setValueText(destination.mid(bar + 1), int(SynthVcDestinationItem), blocks, 0, true);
    // The destination above was written with undo active and the index is written with it
    // suspended, so one choice does not record two steps. Keep the scope below the first write, or
    // neither would be recorded.
    UndoBuffer::SuspendScope suspended(undoBuffer());
    m_psDataContainer->setValueText(destination.left(bar), int(SynthVcDestinationIndexItem), blocks, 0, true);
}

void SynthVirtualControllerUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (!isDestinationPart(part)) {
        EditorWidgetBase::loadPartValue(part);
        return;
    }
    // The reverse of the split in storePartValue(): index text, bar, destination text. The result
    // must equal a text made by destinationValue() for the menu to find its entry.
    const QString destination =
            valueTextOfParts(m_hiddenPart) + QLatin1Char('|') + valueTextOfParts(m_ui->destination);
    // Showing a stored value is no edit, so it must leave no undo step.
    UndoBuffer::SuspendScope suspended(undoBuffer());
    m_ui->destination->setValueFromString(destination);
}

void SynthVirtualControllerUnitWidget::setPartsToDefault(EditorPartsMixin *part)
{
    // The index first, so that the parameter's default is shown with it.
    if (part == m_ui->destination)
        EditorWidgetBase::setPartsToDefault(m_hiddenPart);
    // Runs for the destination too, after its index; other parts get just this call.
    EditorWidgetBase::setPartsToDefault(part);
}

void SynthVirtualControllerUnitWidget::setAllOscMenuVisibleByKeyboard()
{
    const dman::data::KeyboardInfo *info = dman::data::currentKeyboardInfo();
    // Without keyboard information, or before setupParts() has recorded the row, the menu stays as
    // it is.
    if (!info || m_allOscRow < 0)
        return;
    // Visibility is set on this slot's own menu, as the shared rows are const; other slots need
    // their own call.
    m_ui->destination->partsMenu()->setRowVisible(m_allOscRow, info->hasExtraControllerDestinations());
}

QStringList SynthVirtualControllerUnitWidget::oscAllIdNames()
{
    return synthOscAllIdNames();
}

// Makes the text that storePartValue() splits: block 6, a name and no element give "6|NAME", while
// block 0 with element 0 gives "0|NAME|0". The block must come first and hold no bar.
QString SynthVirtualControllerUnitWidget::destinationValue(int block, const QString &name, int element)
{
    QString value = QString::number(block) + QLatin1Char('|') + name;
    if (element >= 0)
        value += QLatin1Char('|') + QString::number(element);
    return value;
}

} // namespace kez::ted::gui
