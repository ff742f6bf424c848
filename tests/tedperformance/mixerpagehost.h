#pragma once

// The mixer page hosted as the parameter-editor page hosts it (against the
// virtual instrument of the shared editor host), its values shown.

#include "editorpartsundobufferitem.h"
#include "editortesthost.h"
#include "mixereditorwidget.h"
#include "mixerpartunitwidget.h"
#include "performanceitemstrings.h"
#include "psdatacontainer.h"
#include "ui_mixerpartunitwidget.h"
#include "undobuffer.h"

namespace tedtest {

// The mixer page hosted as the parameter-editor page hosts it, after the
// performance page's value texts are in place.
struct ShownMixerPage
{
    static constexpr int kLineSelectId = 114;

    kez::ted::data::PsDataContainer container{kez::dman::sysex::PS::Patch};
    kez::ted::gui::MixerEditorWidget editor;

    ShownMixerPage()
    {
        kez::ted::gui::installPerformanceItemStrings();
        driveAsFrame(editor, container);
        editor.loadAllPartValues();
    }
    kez::ted::gui::MixerPartUnitWidget *strip(int part) const { return editor.partUnits().at(part); }
    Ui::MixerPartUnitWidget &stripUi(int part) const { return *strip(part)->ui(); }
    int value(int id, int part) const { return container.value(id, {ushort(part)}, 0); }
    int topValue(int id) const { return container.value(id, {}, 0); }
    void store(int id, int part, int value) { container.setValue(value, id, {ushort(part)}, 0, false); }
    int undoSteps() { return editor.undoBuffer()->cursor(); }
    kez::ted::gui::EditorPartsUndoBufferItem *lastStep()
    {
        return dynamic_cast<kez::ted::gui::EditorPartsUndoBufferItem *>(editor.undoBuffer()->current());
    }
    void putOnLine(const QList<int> &parts)
    {
        for (int part : parts)
            store(kLineSelectId, part, 1);
    }
};

} // namespace tedtest
