/*
 * Binds the controls of the drawbar form to parameters of the Drawbar category and leaves loading
 * and storing to the base class, except for percussion. There two switches share one parameter:
 * storePartValue() joins both states into an index and stores its text, and loadPartValue() turns
 * the stored text back into the index and sets both switches. Both directions depend on the text
 * order installed by registerItemStrings().
 */
#include "drawbareditorwidget.h"

#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "tedtimbrelogging.h"
#include "ui_drawbareditorwidget.h"
#include "writeblockscope.h"

#include <array>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;
using data::PsItemStringTable;

// Parameter ids of the drawbar set.
enum DrawbarItemId : uint {
    DrawbarBarPositionId = 0,
    DrawbarPercussionId = 1,
    DrawbarPercussionDecayTimeId = 2,
    DrawbarKeyOnClickId = 3,
    DrawbarKeyOffClickId = 4,
    DrawbarTypeId = 5,
    DrawbarVibratoRateId = 6,
    DrawbarVibratoDepthId = 7,
};

// The percussion index: bit 0 the "2nd" switch, bit 1 the "3rd" switch.
constexpr int kDrawbarPercussion2ndBit = 1;
constexpr int kDrawbarPercussion3rdBit = 2;
constexpr int kDrawbarPercussionCount = 4;

} // namespace

DrawbarEditorWidget::DrawbarEditorWidget(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::DrawbarEditorWidget>())
{
    m_ui->setupUi(this);
}

// Defined here because the header only forward-declares the form class, and unique_ptr needs the
// complete type to delete it.
DrawbarEditorWidget::~DrawbarEditorWidget() = default;

EditorWidgetBase::Category DrawbarEditorWidget::psCategory() const
{
    return PS::Drawbar;
}

void DrawbarEditorWidget::registerItemStrings()
{
    const QStringList offOn = {QStringLiteral("OFF"), QStringLiteral("ON")};
    // The position of each text is its bit sum, 1 for the 2nd switch plus 2 for the 3rd, so
    // reordering the list would change what the switches store and show.
    PsItemStringTable::setItems(PS::Drawbar, DrawbarPercussionId,
                                {QStringLiteral("OFF"), QStringLiteral("2nd"), QStringLiteral("3rd"),
                                 QStringLiteral("2nd+3rd")});
    PsItemStringTable::setItems(PS::Drawbar, DrawbarKeyOnClickId, offOn);
    PsItemStringTable::setItems(PS::Drawbar, DrawbarKeyOffClickId, offOn);
    PsItemStringTable::setItems(PS::Drawbar, DrawbarTypeId, {QStringLiteral("Sine"), QStringLiteral("Vintage")});
}

void DrawbarEditorWidget::setupParts()
{
    // The data order puts the octave bars (16', 8', 4', 2', 1') before the
    // mutation bars (5 1/3', 2 2/3', 1 3/5', 1 1/3').
    const std::array<std::pair<EditorPartsMixin *, ushort>, 9> bars = {{
        {m_ui->bar1, 4},
        {m_ui->bar113, 8},
        {m_ui->bar135, 7},
        {m_ui->bar2, 3},
        {m_ui->bar223, 6},
        {m_ui->bar4, 2},
        {m_ui->bar513, 5},
        {m_ui->bar8, 1},
        {m_ui->bar16, 0},
    }};
    // All nine bars share one parameter id and differ only in the block number.
    for (const auto &[bar, block] : bars)
        registerParts(bar, DrawbarBarPositionId, {block}, 0);

    const std::array<std::pair<EditorPartsMixin *, uint>, 8> controls = {{
        {m_ui->vibratoRate, DrawbarVibratoRateId},
        {m_ui->vibratoDepth, DrawbarVibratoDepthId},
        {m_ui->percussion2nd, DrawbarPercussionId},
        {m_ui->percussion3rd, DrawbarPercussionId},
        {m_ui->percussionDecayTime, DrawbarPercussionDecayTimeId},
        {m_ui->keyOnClick, DrawbarKeyOnClickId},
        {m_ui->keyOffClick, DrawbarKeyOffClickId},
        {m_ui->type, DrawbarTypeId},
    }};
    // These parameters take no block number; the two percussion switches are registered under the
    // same id.
    for (const auto &[part, id] : controls)
        registerParts(part, id, {}, 0);

    addCopyAndPasteGroup(this, tr("All Drawbar"), QStringLiteral(".+"));
    addCopyAndPasteGroup(m_ui->barGroupBox, tr("All Bar Position"), QStringLiteral("DRAWBAR_BAR_POSITION"));
    // The negative lookahead passes over names that go on with BAR after the prefix, which leaves
    // out the bar positions.
    addCopyAndPasteGroup(this, tr("Excepting Bar"), QStringLiteral("DRAWBAR_(?!BAR)"));
}

bool DrawbarEditorWidget::isPercussionSwitch(const QObject *widget) const
{
    return widget == m_ui->percussion2nd || widget == m_ui->percussion3rd;
}

void DrawbarEditorWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (!isPercussionSwitch(widget)) {
        EditorWidgetBase::storePartValue(widget, value);
        return;
    }
    if (!m_psDataContainer)
        return;
    // Read from the switches and not from the given value, which covers one switch only: 2nd off
    // and 3rd on give 0 + 2, the text "3rd".
    const int index = (m_ui->percussion2nd->state() ? kDrawbarPercussion2ndBit : 0)
                      + (m_ui->percussion3rd->state() ? kDrawbarPercussion3rdBit : 0);
    const QStringList texts = PsItemStringTable::texts(PS::Drawbar, DrawbarPercussionId);
    // Without the texts the index itself is the value.
    const QString text = index < texts.size() ? texts.at(index) : QString::number(index);
    // Either switch would reach the same parameter; the one that was operated does the storing.
    EditorPartsMixin *part = widget == m_ui->percussion2nd ? m_ui->percussion2nd : m_ui->percussion3rd;
    part->setPsDataValue(m_psDataContainer, text);
}

void DrawbarEditorWidget::loadPartValue(EditorPartsMixin *part)
{
    if (!isPercussionSwitch(part->widget())) {
        EditorWidgetBase::loadPartValue(part);
        return;
    }
    // Both switches show the one stored value, whichever was loaded: a store
    // through one of them ("Default", undo) changes the other's half too.
    const QString stored = part->psDataValue(m_psDataContainer);
    // indexOf() gives -1 for a text not in the table; the parameter's default then decides what is
    // shown.
    int index = int(PsItemStringTable::texts(PS::Drawbar, DrawbarPercussionId).indexOf(stored));
    if (index < 0) {
        index = int(PsGetParameterAttrib(PS::Drawbar, DrawbarPercussionId).defaultValue);
        qCDebug(lcTedTimbre) << "percussion text" << stored << "unknown: showing" << index;
    }
    // A default outside the four combinations leaves both switches as they are.
    if (index < 0 || index >= kDrawbarPercussionCount)
        return;
    // Traced for a stored "2nd+3rd" loaded through the 2nd switch: index 3 sets both bits, the 2nd
    // switch is turned on, and the 3rd only if it was off.
    const bool secondOn = (index & kDrawbarPercussion2ndBit) != 0;
    const bool thirdOn = (index & kDrawbarPercussion3rdBit) != 0;
    const bool loadingSecond = part == m_ui->percussion2nd;
    EditorPartsIlluminatedSwitchButton *other = loadingSecond ? m_ui->percussion3rd : m_ui->percussion2nd;
    const bool otherOn = loadingSecond ? thirdOn : secondOn;
    // Shown only: loading stores nothing. The other switch is touched only
    // when its lamp is wrong, so that it speaks only of a real change.
    WriteBlockScope block(m_psDataContainer);
    (loadingSecond ? m_ui->percussion2nd : m_ui->percussion3rd)->setState(loadingSecond ? secondOn : thirdOn);
    if (other->state() != otherOn)
        other->setState(otherOn);
}

} // namespace kez::ted::gui
