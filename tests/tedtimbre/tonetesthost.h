#pragma once

// The tone editor hosted as its owners build it (no parent): as the parameter
// editor's Tone tab does (no sync part, the program's DSP list; the page
// variant also hidden for the page, its name a file name) or as the tone
// frame does (sync part on); driven like a frame over a whole tone set, with
// the controls the tests use.

#include "comboitems.h"
#include "editorpartscombobox.h"
#include "editorpartslineedit.h"
#include "editortesthost.h"
#include "pslookupcombobox.h"
#include "pstemplate.h"
#include "toneeditorwidget.h"

#include <QComboBox>

#include <memory>

namespace tonetest {

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsComboBox;
using kez::ted::gui::PsLookupComboBox;
using kez::ted::gui::ToneEditorWidget;

constexpr int TimbreNumId = 2;
constexpr int TimbreTypeId = 6;

inline QStringList itemTexts(const QComboBox *box)
{
    return qztest::comboItemTexts(box);
}

enum class Hosting { ToneTab, ToneTabPage, Frame };

struct ToneHost
{
    PsDataContainer container{PS::Tone};
    std::unique_ptr<ToneEditorWidget> editor = std::make_unique<ToneEditorWidget>();

    // A set at its defaults (those of the value texts the editor installs)
    // but for the given (path, text) values.
    explicit ToneHost(const PsDataContainer::ValueMap &values = {}, Hosting hosting = Hosting::ToneTab,
                      int toneNumber = 0)
    {
        container.setMemTypeAndNumber(PS::User, toneNumber);
        if (hosting != Hosting::Frame) {
            editor->syncPartEnabled = false;
            editor->setDspListPath(QStringLiteral(":/dsp/dsp.lst"));
        }
        tedtest::driveAsFrame(*editor, container);
        // The given values first: a default text may depend on them (the
        // number's on the type).
        container.setValues(values);
        PsDataContainer::ValueMap all = values;
        for (const QString &key : kez::ted::data::psTemplateKeys(PS::Tone)) {
            if (!all.contains(key))
                all.insert(key, container.defaultText(key));
        }
        container.setValues(all);
        editor->loadAllPartValues();
        if (hosting == Hosting::ToneTabPage) {
            editor->hideForParameterEditor();
            editor->nameLineEdit()->fileNameMode = true;
        }
    }
    template <typename T>
    T *child(const char *name) const { return editor->findChild<T *>(QLatin1String(name)); }
    EditorPartsComboBox *type() const { return child<EditorPartsComboBox>("timbreType"); }
    PsLookupComboBox *number() const { return child<PsLookupComboBox>("timbreNumber"); }
    QString stored(int id) const { return container.valueText(id, {}, 0); }
    // Stores a value text as a read from the instrument would, and shows the set again.
    void load(int id, const QString &text)
    {
        PsDataContainer::ValueMap all = container.values();
        all.insert(container.key(id, {}, 0), text);
        container.setValues(all);
        editor->loadAllPartValues();
    }
};

// New tone-editor settings with small name lists, for one test function;
// null when they could not be made.
inline std::unique_ptr<tedtest::ListSettings> smallListSettings()
{
    auto lists = std::make_unique<tedtest::ListSettings>();
    return lists->isValid() && lists->writeSmallLists() ? std::move(lists) : nullptr;
}

inline QString toneKey(int id)
{
    return PsDataContainer::makeKey(PS::Tone, id, {}, 0);
}

} // namespace tonetest
