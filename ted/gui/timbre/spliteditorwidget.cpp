/*
 * Binds the split set's parameters to the page's controls and manages four separate windows for
 * the wave splits and envelopes. The constructor creates the windows, links them to their buttons
 * and closes them; setupParts then registers the controls, adds the windows as detached child
 * editors and defines the copy and paste groups. A container handed to the editor goes to the
 * windows first and then to the editor itself. Most values take the base class's load and store
 * path, but the cent fader has its own in both directions, since its positions differ from the
 * stored signed number.
 */
#include "spliteditorwidget.h"

#include "centeredvalueconverter.h"
#include "containertree.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "simplefader.h"
#include "splitpitchenvelopeeditorwidget.h"
#include "splittvaenvelopeeditorwidget.h"
#include "splittvfenvelopeeditorwidget.h"
#include "ui_spliteditorwidget.h"
#include "wavespliteditorwidget.h"
#include "writeblockscope.h"

#include <QPushButton>

#include <array>
#include <utility>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::PsItemStringTable;

// Parameter ids of the split set that the editor's lists and cent fader use.
enum SplitEditorItemId : int {
    SplitCentItemId = 1,
    SplitFilterTableItemId = 6,
    SplitTvfTouchTableItemId = 7,
    SplitTvaDecayKsTableItemId = 9,
    SplitTvfDecayKsTableItemId = 10,
    SplitAttackTouchTableItemId = 11,
    SplitAmpTouchTableItemId = 14,
    SplitAmpKsTableItemId = 16,
};

// The cent fader's positions: -512..+511 around its centre.
constexpr quint64 kSplitCentMaximum = 2 * quint64(data::CenteredValueConverter::center) - 1;

} // namespace

SplitEditorWidget::SplitEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::SplitEditorWidget>())
    , m_waveSplitEditor(new WaveSplitEditorWidget(this))
    , m_tvaEnvelopeEditor(new SplitTvaEnvelopeEditorWidget(this))
    , m_tvfEnvelopeEditor(new SplitTvfEnvelopeEditorWidget(this))
    , m_pitchEnvelopeEditor(new SplitPitchEnvelopeEditorWidget(this))
{
    m_ui->setupUi(this);
    // A button is enabled exactly while its window is hidden.
    const std::array<QPushButton *, 4> buttons = {m_ui->waveSplitButton, m_ui->tvaEnvButton, m_ui->tvfEnvButton,
                                                  m_ui->dcoPitchEnvButton};
    // Windows and buttons are paired by index, so the button list has to keep the order of
    // windows(). The signal's own flag sets the enabled state.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        connect(windows().at(i), &EditorWidgetBase::closed, buttons.at(i), &QPushButton::setEnabled);
    // Done after connecting, so that a signal sent by this closing already reaches its button.
    for (EditorWidgetBase *window : windows())
        window->close();
}

std::array<EditorWidgetBase *, 4> SplitEditorWidget::windows() const
{
    // The constructor's button pairing and the order in which setupParts adds the child editors
    // both rest on this order.
    return {m_waveSplitEditor, m_tvaEnvelopeEditor, m_tvfEnvelopeEditor, m_pitchEnvelopeEditor};
}

SplitEditorWidget::~SplitEditorWidget() = default;

EditorWidgetBase::Category SplitEditorWidget::psCategory() const
{
    return PS::Split;
}

void SplitEditorWidget::registerItemStrings()
{
    for (int id : {SplitAmpTouchTableItemId, SplitAmpKsTableItemId, SplitAttackTouchTableItemId,
                   SplitTvfDecayKsTableItemId, SplitTvaDecayKsTableItemId, SplitTvfTouchTableItemId})
        PsItemStringTable::setTableItems(PS::Split, id);
    PsItemStringTable::setFilterTableItems(PS::Split, SplitFilterTableItemId);
}

void SplitEditorWidget::attachPsDataContainer(data::PsDataContainer *container)
{
    // The windows' units follow, so that a window shows the set it is handed.
    for (EditorWidgetBase *window : windows())
        setPsDataContainerOfTree(window, container);
    EditorWidgetBase::attachPsDataContainer(container);
}

void SplitEditorWidget::setupParts()
{
    registerParts(m_ui->dcoFine, SplitCentItemId, {}, 0);
    {
        // Narrowing moves the fader; that is no edit, whatever the container allows now.
        WriteBlockScope writeBlock(m_psDataContainer);
        m_ui->dcoFine->setParameterAttribute(&PsGetParameterAttrib(PS::Split, SplitCentItemId));
        m_ui->dcoFine->setDisplayOffset(data::CenteredValueConverter::center);
        // Set after the attribute, so that the fader's own limits stand last. Positions run from 0
        // to 1023 around 512: 0 reads -512 and 1023 reads +511.
        m_ui->dcoFine->setRange(0, kSplitCentMaximum);
    }

    // The other block-less parts in load order, with their parameter ids.
    const std::array<std::pair<EditorPartsMixin *, uint>, 15> parts = {{
        {m_ui->dcoCoarse, 0},
        {m_ui->dcoCentPerKey, 17},
        {m_ui->filterGain, 4},
        {m_ui->filterCutoff, 5},
        {m_ui->filterTouchDepth, 8},
        {m_ui->filterTouchDepthTable, SplitTvfTouchTableItemId},
        {m_ui->filterCutoffTable, SplitFilterTableItemId},
        {m_ui->tvfDecayRateKsTable, SplitTvfDecayKsTableItemId},
        {m_ui->ampVolume, 12},
        {m_ui->ampPan, 13},
        {m_ui->ampTouchDepth, 15},
        {m_ui->ampTouchDepthTable, SplitAmpTouchTableItemId},
        {m_ui->ampKsTable, SplitAmpKsTableItemId},
        {m_ui->tvaAttackRateTouchTable, SplitAttackTouchTableItemId},
        {m_ui->tvaDecayRateKsTable, SplitTvaDecayKsTableItemId},
    }};
    // The array's stated size must match its entries. A size left too large compiles, but fills
    // the rest with null parts that this loop would register.
    for (const auto &[part, id] : parts)
        registerParts(part, id, {}, 0);

    for (EditorWidgetBase *window : windows())
        addDetachedChildEditor(window);

    // The groups also take what the windows edit of their kind; each
    // parameter of the set lies in exactly one of the last four.
    addCopyAndPasteGroup(this, tr("All Split"), QStringLiteral(".+"));
    addCopyAndPasteGroup(m_ui->dcoGroupBox, tr("Dco"), QStringLiteral("(SPLIT_PITCH)|(SPLIT_CENT_PER_KEY)"));
    // The envelope part is spelled SPLIT_TVF_ENV_ because a bare SPLIT_TVF_ would also match the
    // SPLIT_TVF_TVA_ parameters, which belong to the amplifier group, and a parameter would then
    // be in both.
    addCopyAndPasteGroup(m_ui->filterGroupBox, tr("Filter"),
                         QStringLiteral("(SPLIT_KFF_GAIN)|(SPLIT_TVF_CUTOFF)|(SPLIT_TVF_TOUCHDEPTH)|"
                                        "(SPLIT_TVF_TOUCH_TBL)|(SPLIT_TVF_FILTER_TBL)|(SPLIT_TVF_ENV_)|"
                                        "(SPLIT_LOOP_ENV_CONTROL_TVF)|(SPLIT_TVF_DECAYRATE_KEYSCALING_TBL)"));
    addCopyAndPasteGroup(m_ui->waveSplitGroupBox, tr("WaveSplit"), QStringLiteral("SPLIT_WAVE_SPLITS_"));
    // The doubled ampersand is Qt's way to show a single one in a menu or button text, where one
    // alone would mark a shortcut key.
    addCopyAndPasteGroup(m_ui->ampTvaGroupBox, tr("Amp&&Tva"),
                         QStringLiteral("(SPLIT_VOLUME)|(SPLIT_PAN)|(SPLIT_AMP_)|(SPLIT_TVF_TVA_)|(SPLIT_TVA_)|"
                                        "(SPLIT_LOOP_ENV_CONTROL_TVA_)"));
}

void SplitEditorWidget::loadPartValue(EditorPartsMixin *part)
{
    if (part == m_ui->dcoFine)
        showCent();
    else
        EditorWidgetBase::loadPartValue(part);
}

void SplitEditorWidget::showCent()
{
    // A text that is no number reads 0; a cent below -512 shows at the
    // fader's lowest position, one above +511 at its highest.
    const uint stored = valueTextOfParts(m_ui->dcoFine).toUInt();
    // The cast to 16 bits and then to short restores the sign: 65526 becomes -10, shown at
    // position 502. Bits above the sixteenth are dropped, so 65541 reads as 5.
    const qint64 position = data::CenteredValueConverter().toDisplay(short(quint16(stored)));
    // A cent outside the fader's span is shown at the nearest end. Without the block, merely
    // loading 600 could replace it with 511.
    WriteBlockScope writeBlock(m_psDataContainer);
    m_ui->dcoFine->setValue(quint64(position));
}

void SplitEditorWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (widget != m_ui->dcoFine) {
        EditorWidgetBase::storePartValue(widget, value);
        return;
    }
    // The inverse of showCent(), taken from the fader's position and not from the text handed in:
    // position 502 gives cent -10.
    const qint64 stored = data::CenteredValueConverter().fromDisplay(int(m_ui->dcoFine->value()));
    m_ui->dcoFine->setPsDataValue(m_psDataContainer, QString::number(stored));
}

// The click slots are connected by name when setupUi runs, so renaming a button in the form
// without its slot silently breaks the link.
void SplitEditorWidget::on_dcoPitchEnvButton_clicked()
{
    m_pitchEnvelopeEditor->setVisible(true);
    // The button comes back through the window's closed signal, connected in the constructor.
    m_ui->dcoPitchEnvButton->setEnabled(false);
}

void SplitEditorWidget::on_tvfEnvButton_clicked()
{
    m_tvfEnvelopeEditor->setVisible(true);
    m_ui->tvfEnvButton->setEnabled(false);
}

void SplitEditorWidget::on_tvaEnvButton_clicked()
{
    m_tvaEnvelopeEditor->setVisible(true);
    m_ui->tvaEnvButton->setEnabled(false);
}

void SplitEditorWidget::on_waveSplitButton_clicked()
{
    m_waveSplitEditor->setVisible(true);
    m_ui->waveSplitButton->setEnabled(false);
}

void SplitEditorWidget::enableWaveSplitButton()
{
    m_ui->waveSplitButton->setEnabled(true);
}

} // namespace kez::ted::gui
