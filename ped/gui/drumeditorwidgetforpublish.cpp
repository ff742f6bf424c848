#include "drumeditorwidgetforpublish.h"

#include "psitemstringtable.h"
#include "publishresourcelists.h"
#include "tonecommontakeover.h"
#include "ui_drumeditorwidget.h"

namespace kez::ted::gui {

namespace {

// The instrument number of a drum key.
constexpr int kPublishDrumInstNumberId = 8;

} // namespace

void DrumEditorWidgetForPublish::registerInstNumberNames()
{
    const DrumInstList &list = loadDrumInstList();
    // The list leaves the blank instrument (no sound) unnamed; a selector
    // showing nothing would look broken, so it reads "OFF" as the assign group does.
    QStringList names = list.names;
    for (QString &name : names) {
        if (name.trimmed().isEmpty())
            name = tr("OFF");
    }
    data::PsItemStringTable::setItems(dman::sysex::PS::Drum, kPublishDrumInstNumberId, names, list.numbers);
}

void DrumEditorWidgetForPublish::attachToneEditor(ToneEditorWidget *toneEditor)
{
    takeOverToneCommonInToneBase(toneEditor, m_ui->toneBase, true);
}

} // namespace kez::ted::gui
