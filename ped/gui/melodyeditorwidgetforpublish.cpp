#include "melodyeditorwidgetforpublish.h"

#include "tonecommontakeover.h"
#include "ui_melodyeditorwidgetforpublish.h"
#include "undobuffer.h"
#include "writeblockscope.h"

#include <array>
#include <utility>

namespace kez::ted::gui {

namespace {

// The lowest position of the two vibrato depth dials, which show it as 0.
constexpr int kMelodyPublishDepthFloor = 64;

} // namespace

MelodyEditorWidgetForPublish::MelodyEditorWidgetForPublish(QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::MelodyEditorWidgetForPublish>())
{
    m_ui->setupUi(this);
}

MelodyEditorWidgetForPublish::~MelodyEditorWidgetForPublish() = default;

EditorWidgetBase::Category MelodyEditorWidgetForPublish::psCategory() const
{
    return dman::sysex::PS::Melody;
}

void MelodyEditorWidgetForPublish::registerItemStrings()
{
}

void MelodyEditorWidgetForPublish::setupParts()
{
    // The controls with their parameter ids, in registration order: the
    // player's edit settings, then three of the vibrato LFO's.
    const std::array<std::pair<EditorPartsMixin *, uint>, 12> parts = {{
        {m_ui->atkTime, 23},
        {m_ui->relTime, 24},
        {m_ui->cutoff, 25},
        {m_ui->vibType, 26},
        {m_ui->vibDepth, 27},
        {m_ui->vibRate, 28},
        {m_ui->vibDelay, 29},
        {m_ui->octShift, 30},
        {m_ui->touchSense, 32},
        {m_ui->vibAutoRise, 12},
        {m_ui->vibModDepth, 14},
        {m_ui->vibAfterDepth, 15},
    }};
    for (const auto &[part, id] : parts)
        registerParts(part, id, {}, 0);

    // Raising the minimum moves a lower dial up; that move is no edit.
    WriteBlockScope block(m_psDataContainer);
    UndoBuffer::SuspendScope suspended(undoBuffer());
    for (EditorPartsDial2 *dial : {m_ui->vibModDepth, m_ui->vibAfterDepth}) {
        dial->setMinimum(kMelodyPublishDepthFloor);
        dial->setDisplayOffset(kMelodyPublishDepthFloor);
        dial->updateDragFactor();
    }
}

void MelodyEditorWidgetForPublish::attachToneEditor(ToneEditorWidget *toneEditor)
{
    takeOverToneCommonInToneBase(toneEditor, m_ui->toneBase, true);
}

} // namespace kez::ted::gui
