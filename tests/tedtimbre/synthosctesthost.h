#pragma once

// What the tests of the synth oscillator units share: the synth editor's
// shell with its six units over a whole synth set, driven and loaded as a
// frame does, and the paths and messages of oscillator parameters.

#include "defaultcontainer.h"
#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "parametermessage.h"
#include "syntheditorwidget.h"
#include "synthoscunitwidget.h"

#include <memory>

namespace synthosctest {

namespace PS = kez::dman::sysex::PS;

// "<block>|<name>|<element>"; a negative block gives the tone-level path.
inline QString synthOscPath(int block, const QString &name, int element = 0)
{
    return block < 0 ? QStringLiteral("|%1|%2").arg(name).arg(element)
                     : QStringLiteral("%1|%2|%3").arg(block).arg(name).arg(element);
}

// The message that sets a synth parameter of one oscillator block.
inline QByteArray synthOscMessage(int id, int block, int value, uint element = 0)
{
    return qztest::parameterMessage(PS::Synth, id, {ushort(block)}, element, value);
}

// The synth editor's shell with its six units over a whole synth set at its
// defaults but for the given values, driven and loaded as a frame does.
struct SynthOscHost
{
    kez::ted::data::PsDataContainer container{PS::Synth};
    std::unique_ptr<kez::ted::gui::SynthEditorWidget> editor = std::make_unique<kez::ted::gui::SynthEditorWidget>();

    explicit SynthOscHost(const kez::ted::data::PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::fillWithDefaults(container, values);
        tedtest::driveAsFrame(*editor, container);
        editor->loadAllPartValues();
    }
    kez::ted::gui::SynthOscUnitWidget *unit(int index) const { return editor->oscUnits().value(index); }
    template <typename T>
    T *control(int index, const char *name) const { return unit(index)->findChild<T *>(QLatin1String(name)); }
    kez::ted::gui::EditorPartsDial2 *dial(int index, const char *name) const
    {
        return control<kez::ted::gui::EditorPartsDial2>(index, name);
    }
    QString stored(const QString &path) const { return container.valueText(path); }
    // Stores the text, then reloads the unit.
    void loadInto(int index, const QString &name, const QString &text)
    {
        container.setValueText(synthOscPath(index, name), text);
        reload(index);
    }
    void reload(int index) { unit(index)->loadAllPartValues(); }
};

} // namespace synthosctest
