#pragma once

// The drum editor hosted as its owners build it: driven like a frame over a
// whole drum set (every key of the set's template), with the controls and
// paths the tests use.

#include "drumeditorwidget.h"
#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "lookupcombobox.h"
#include "pslookupcombobox.h"
#include "pstemplate.h"
#include "ui_drumeditorwidget.h"
#include "undobuffer.h"

#include <memory>

namespace drumtest {

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::DrumEditorWidget;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::LookupComboBox;
using kez::ted::gui::PsLookupComboBox;

constexpr uint VolumeId = 3;
constexpr uint RangeTopId = 7;

// The form of a hosted editor, as a derived editor reaches it.
class OpenDrumEditor : public DrumEditorWidget
{
public:
    using DrumEditorWidget::DrumEditorWidget;
    Ui::DrumEditorWidget &form() const { return *m_ui; }
};

inline QString drumKey(uint id, const QVector<ushort> &blocks)
{
    return PsDataContainer::makeKey(PS::Drum, id, blocks, 0);
}

struct DrumHost
{
    PsDataContainer container{PS::Drum};
    std::unique_ptr<OpenDrumEditor> editor = std::make_unique<OpenDrumEditor>();

    // A set at its defaults but for the given (path, text) values.
    explicit DrumHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::driveAsFrame(*editor, container);
        PsDataContainer::ValueMap all = values;
        for (const QString &key : kez::ted::data::psTemplateKeys(PS::Drum)) {
            if (!all.contains(key))
                all.insert(key, container.defaultText(key));
        }
        container.setValues(all);
        editor->loadAllPartValues();
    }
    Ui::DrumEditorWidget &form() const { return editor->form(); }
    LookupComboBox *keyBox() const { return form().assignKeySelect; }
    int undoCount() const { return editor->undoBuffer()->count(); }
    QString stored(uint id, const QVector<ushort> &blocks) const { return container.valueText(int(id), blocks, 0); }
};

} // namespace drumtest
