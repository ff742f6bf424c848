#pragma once

// The melody editor hosted as its frame drives it: over a whole melody set
// (every path of the set's template), with the controls the tests use.

#include "editortesthost.h"
#include "melodyeditorwidget.h"
#include "melodysplitunitwidget.h"
#include "pstemplate.h"

#include <memory>

namespace melodytest {

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::MelodyEditorWidget;
using kez::ted::gui::MelodySplitUnitWidget;

inline QString melodyKey(uint id, const QVector<ushort> &blocks = {})
{
    return PsDataContainer::makeKey(PS::Melody, id, blocks, 0);
}

// The given values over the template's defaults.
inline PsDataContainer::ValueMap melodySetWith(const PsDataContainer &set, const PsDataContainer::ValueMap &values)
{
    PsDataContainer::ValueMap all = values;
    for (const QString &key : kez::ted::data::psTemplateKeys(PS::Melody)) {
        if (!all.contains(key))
            all.insert(key, set.defaultText(key));
    }
    return all;
}

struct MelodyHost
{
    PsDataContainer container{PS::Melody};
    std::unique_ptr<MelodyEditorWidget> editor = std::make_unique<MelodyEditorWidget>();

    // A set at its defaults but for the given (path, text) values, loaded.
    explicit MelodyHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::driveAsFrame(*editor, container);
        load(values);
    }
    void load(const PsDataContainer::ValueMap &values)
    {
        container.setValues(melodySetWith(container, values));
        editor->loadAllPartValues();
    }
    MelodySplitUnitWidget *unit(int index) const
    {
        return qobject_cast<MelodySplitUnitWidget *>(editor->childEditors().value(index));
    }
    template <typename T>
    T *control(const QString &name) const { return editor->findChild<T *>(name); }
    template <typename T>
    T *unitControl(int index, const QString &name) const
    {
        MelodySplitUnitWidget *splitUnit = unit(index);
        return splitUnit ? splitUnit->findChild<T *>(name) : nullptr;
    }
    QString stored(uint id, const QVector<ushort> &blocks = {}) const { return container.valueText(int(id), blocks, 0); }
};

} // namespace melodytest
