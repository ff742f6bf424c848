/*
 * Builds a performance editor whose tone texts are plain numbers, whose part units pass part 1's
 * tone signal up through the editor, and whose zone MIDI tab follows the keyboard in use.
 */
#include "patcheditorwidgetforpublish.h"

#include "keyboardinfo.h"
#include "patchitemids.h"
#include "patchpartunitwidgetforpublish.h"
#include "pscategoryinfo.h"
#include "psitemstringtable.h"
#include "performanceitemstrings.h"

namespace kez::ted::gui {

PatchEditorWidgetForPublish::PatchEditorWidgetForPublish(QWidget *parent)
    : PatchEditorWidget(parent)
{
}

void PatchEditorWidgetForPublish::registerItemStrings()
{
    PatchEditorWidget::registerItemStrings();
    const int toneCount = PsGetCategoryInfo(dman::sysex::PS::Tone).totalCount();
    // The range is inclusive, hence the minus one: 128 tones give "0" to "127". The base
    // registration runs before this.
    data::PsItemStringTable::setItems(dman::sysex::PS::Patch, PatchItem::PartToneNumber,
                                      formattedNumberTexts(0, toneCount - 1, "%d"));
}

PatchPartUnitWidget *PatchEditorWidgetForPublish::createPartUnit(int part, QWidget *parent)
{
    // Passing this editor as the patch editor is what makes the unit's setupParts swap the tone
    // list for the button.
    auto *unit = new PatchPartUnitWidgetForPublish(part, this, parent);
    connect(unit, &PatchPartUnitWidgetForPublish::part1ToneSent, this, &PatchEditorWidgetForPublish::part1ToneSent);
    return unit;
}

void PatchEditorWidgetForPublish::changeZoneMidiTabVisibleByKeyboard()
{
    setZoneMidiTabVisible(dman::data::keyboardInfoInUse()->hasZoneMidi());
}

} // namespace kez::ted::gui
