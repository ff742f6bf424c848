/*
 * Binds the controls of an instrument set to its stored parameters. setupParts registers the
 * parts, sets up the pitch pair, adds the three envelope windows as detached child editors and
 * defines the copy groups. Loads and stores pass through the overrides here, which divert only the
 * two pitch faders to m_pitch and leave the rest to the base class. A new container goes to the
 * windows as well as to the editor, so they work on the same set.
 */
#include "insteditorwidget.h"

#include "containertree.h"
#include "instpitchenvelopeeditorwidget.h"
#include "insttvaenvelopeeditorwidget.h"
#include "insttvfenvelopeeditorwidget.h"
#include "psitemstringtable.h"
#include "ui_insteditorwidget.h"

#include <utility>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::PsItemStringTable;

// Parameter ids of the instrument set that the editor's lists and pitch use.
enum InstEditorItemId : uint {
    InstPitchItemId = 0,
    InstWaveNumberItemId = 1,
    InstFilterTableItemId = 6,
    InstTvfTouchTableItemId = 7,
    InstAttackTouchTableItemId = 9,
    InstAmpTouchTableItemId = 11,
};

// The lowest raw coarse position: -63, so that every pair stores within range.
constexpr quint64 kInstCoarseMinimum = 1;

} // namespace

// The windows are created with this editor as their parent, so Qt deletes them with it and the
// plain pointers stay valid for its lifetime.
InstEditorWidget::InstEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::InstEditorWidget>())
    , m_tvaEnvelopeEditor(new InstTvaEnvelopeEditorWidget(this))
    , m_tvfEnvelopeEditor(new InstTvfEnvelopeEditorWidget(this))
    , m_pitchEnvelopeEditor(new InstPitchEnvelopeEditorWidget(this))
{
    m_ui->setupUi(this);
    // The pair takes the two faders themselves, so it can be built only after setupUi has created
    // them.
    m_pitch = std::make_unique<CoarseFinePair>(m_ui->dcoCoarse, m_ui->dcoFine, kInstCoarseMinimum);
}

InstEditorWidget::~InstEditorWidget() = default;

std::array<EditorWidgetBase *, 3> InstEditorWidget::windows() const
{
    return {m_tvaEnvelopeEditor, m_tvfEnvelopeEditor, m_pitchEnvelopeEditor};
}

EditorWidgetBase::Category InstEditorWidget::psCategory() const
{
    return PS::Inst;
}

void InstEditorWidget::registerItemStrings()
{
    // setupParts gives the waveNumber part the same category, WaveParam; keep the two in step.
    PsItemStringTable::setItemsFromPresetList(PS::Inst, InstWaveNumberItemId, PS::WaveParam);
    for (uint id : {InstTvfTouchTableItemId, InstAmpTouchTableItemId, InstAttackTouchTableItemId})
        PsItemStringTable::setTableItems(PS::Inst, int(id));
    PsItemStringTable::setFilterTableItems(PS::Inst, InstFilterTableItemId);
}

void InstEditorWidget::attachPsDataContainer(data::PsDataContainer *container)
{
    // The windows' units follow, so that a window shows the set it is handed.
    for (EditorWidgetBase *window : windows())
        setPsDataContainerOfTree(window, container);
    EditorWidgetBase::attachPsDataContainer(container);
}

void InstEditorWidget::setupParts()
{
    // The block-less parts in load order, with their parameter ids.
    const std::array<std::pair<EditorPartsMixin *, uint>, 14> parts = {{
        {m_ui->dcoCoarse, InstPitchItemId},
        {m_ui->dcoFine, InstPitchItemId},
        {m_ui->waveNumber, InstWaveNumberItemId},
        {m_ui->waveStartType, 14},
        {m_ui->waveLoopType, 13},
        {m_ui->filterGain, 4},
        {m_ui->filterTouchDepthTable, InstTvfTouchTableItemId},
        {m_ui->filterCutoffTable, InstFilterTableItemId},
        {m_ui->filterCutoff, 5},
        {m_ui->filterTouchDepth, 8},
        {m_ui->ampVolume, 10},
        {m_ui->ampTouchDepth, 12},
        {m_ui->ampTouchTable, InstAmpTouchTableItemId},
        {m_ui->tvaAttackRateTouchTable, InstAttackTouchTableItemId},
    }};
    // Coarse and fine carry the same id, 0, with no block and index 0, so both address the one
    // stored pitch value.
    for (const auto &[part, id] : parts)
        registerParts(part, id, {}, 0);
    m_pitch->setUp(m_psDataContainer);

    m_ui->waveNumber->setCategory(PS::WaveParam);
    // The signal is named by text, so a change to its signature is noticed only at run time, not
    // by the compiler.
    m_ui->waveNumber->connectPsFileSpecified(this, SIGNAL(otherEditorRequired(int,QString)));

    for (EditorWidgetBase *window : windows())
        addDetachedChildEditor(window);

    addCopyAndPasteGroup(this, tr("All Inst"), QStringLiteral(".+"));
    addCopyAndPasteGroup(m_ui->dcoGroupBox, tr("DCO"), QStringLiteral("INST_PITCH_"));
    // TVF_ is followed here by a fixed choice without TVA: a name starting INST_TVF_TVA matches
    // the amplifier pattern below and not this one.
    addCopyAndPasteGroup(m_ui->filterGroupBox, tr("Filter"),
                         QStringLiteral("INST_((KFF)|(LOOP_ENV_CONTROL_TVF)|(TVF_((TOUCH)|(FILTER)|(CUTOFF)|(ENV))))"));
    addCopyAndPasteGroup(m_ui->waveGroupBox, tr("Wave"), QStringLiteral("INST_WAVE_"));
    // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut.
    addCopyAndPasteGroup(m_ui->ampTvaGroupBox, tr("Amp&&TVA"),
                         QStringLiteral("INST_((VOLUME)|(AMP)|(TVF_TVA)|(TVA)|(LOOP_ENV_CONTROL_TVA))"));
}

// Both faders are shown from the text of the coarse one, which serves for either because they
// share one stored value.
void InstEditorWidget::loadPartValue(EditorPartsMixin *part)
{
    // Either pitch fader shows both, so undo, redo and "Default" refresh the pair.
    if (m_pitch->holds(part))
        m_pitch->show(valueTextOfParts(m_ui->dcoCoarse), m_psDataContainer);
    else
        EditorWidgetBase::loadPartValue(part);
}

void InstEditorWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (widget != m_ui->dcoCoarse && widget != m_ui->dcoFine) {
        EditorWidgetBase::storePartValue(widget, value);
        return;
    }
    // The text passed in covers one fader only, so the pair supplies the combined value. It is
    // written once, through the coarse fader's address, which is also the fine one's.
    m_ui->dcoCoarse->setPsDataValue(m_psDataContainer, m_pitch->storedText());
}

// This slot and the two below are connected by setupUi through their names, on_, object name,
// signal; renaming a button in the form without its slot cuts the link.
void InstEditorWidget::on_tvaEnvButton_clicked()
{
    m_tvaEnvelopeEditor->setVisible(true);
}

void InstEditorWidget::on_pitchEnvButton_clicked()
{
    m_pitchEnvelopeEditor->setVisible(true);
}

void InstEditorWidget::on_tvfPushButton_clicked()
{
    m_tvfEnvelopeEditor->setVisible(true);
}

} // namespace kez::ted::gui
