#pragma once

// Hosts of the DSP editor tests, as the program will drive the editors: a DSP
// editor on a DSP set (the parameter editor's DSP page), and the tone twin as
// a detached child of a small tone editor on a tone set. Both read either the
// program's list or a fixture list written into a temporary folder.

#include "dspeditorwidget.h"
#include "dspparameter7unitwidget.h"
#include "dsptestfiles.h"
#include "editorpartsdial2.h"
#include "editorpartslineedit.h"
#include "editortesthost.h"
#include "lookupcombobox.h"
#include "psdatacontainer.h"
#include "pstemplate.h"
#include "simplefader.h"
#include "writeblockscope.h"
#include "tonedspeditorwidget.h"
#include "undobuffer.h"

#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

namespace dsptest {

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::DspEditorWidget;
using kez::ted::gui::DspParameter7UnitWidget;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::EditorWidgetBase;
using kez::ted::gui::LookupComboBox;
using kez::ted::gui::ToneDspEditorWidget;

// The fixture list: "Delay" (the sets' default id 000A, four dials);
// "Fixture" (five parameters: a four-entry selector from 0 with default 1, a
// three-entry selector from 1 with default 2, a dial from 2 with default 5,
// "Rate" 0..3 and "Level"); a solo-synth spelled "SOLO-synth X" and one
// spelled "SoloSynth X"; "Wah" with seven dials; "Wide" with ten.
// "nodefault.lst" holds "Fixture" alone.
inline bool writeDspFixtureList(const QString &folder)
{
    auto dials = [](int count, const char *stem) {
        QByteArray lines;
        for (int i = 0; i < count; ++i)
            lines += parameterLine(i, QByteArray(stem + QByteArray::number(i)).constData(), 0, 0x7f, 0x10 + i, Dial);
        return lines;
    };
    const QByteArray fixture = listLine("0001", "Fixture", "Fixture", "Fixt");
    const FixtureFiles files = {
        {QStringLiteral("fixture.lst"),
         listLine("000A", "Delay", "Delay") + fixture + listLine("0080", "SOLO-synth X", "Delay", "SoloX")
             + listLine("0081", "SoloSynth X", "Delay", "NoSolo") + listLine("0002", "Wah", "Wah")
             + listLine("0041", "Wide", "Wide")},
        {QStringLiteral("nodefault.lst"), fixture},
        {QStringLiteral("Delay.pls"), dials(4, "Time ")},
        {QStringLiteral("Fixture.pls"),
         parameterLine(0, "Wave", 0, 3, 1, LfoWave) + parameterLine(1, "Mode", 1, 3, 2, ChorusMode)
             + parameterLine(2, "Depth", 2, 0x7f, 5, Dial) + parameterLine(3, "Rate", 0, 3, 1, Dial)
             + parameterLine(4, "Level", 0, 0x7f, 0x7f, Dial)},
        {QStringLiteral("Wah.pls"), dials(7, "Wah ")},
        {QStringLiteral("Wide.pls"), dials(10, "Wide ")},
    };
    return writeFixtureFiles(folder, files);
}

using tedtest::fillWithDefaults;

// A DSP editor on a DSP set, set up and loaded like the parameter editor's page.
struct DspEditorHost
{
    PsDataContainer container{PS::Dsp};
    std::unique_ptr<DspEditorWidget> editor = std::make_unique<DspEditorWidget>();

    explicit DspEditorHost(const QString &listPath = {})
    {
        editor->setDspListPath(listPath);
        tedtest::driveAsFrame(*editor, container);
        editor->loadAllPartValues();
    }
    template <typename T>
    T *child(const char *name) const { return editor->findChild<T *>(QLatin1String(name)); }
    LookupComboBox *algorithm() const { return child<LookupComboBox>("algorithm"); }
    QString storedAlgorithm() const { return container.valueText(int(editor->algorithmItemId()), {}, 0); }
    int undoCount() { return editor->undoBuffer() ? editor->undoBuffer()->count() : 0; }
    DspParameter7UnitWidget *unit(int i) const { return editor->parameterUnits().at(i); }
    // The user picks an algorithm by name in the list.
    void choose(const QString &name) const { algorithm()->setCurrentIndex(algorithm()->findText(name)); }
};

// A small tone editor that keeps the twin as a detached child, as the tone editor does.
class ToneHostEditor : public EditorWidgetBase
{
public:
    explicit ToneHostEditor(const QString &listPath)
        : m_listPath(listPath)
    {
    }
    Category psCategory() const override { return PS::Tone; }
    void setupParts() override
    {
        m_twin = new ToneDspEditorWidget(this);
        m_twin->setDspListPath(m_listPath);
        addDetachedChildEditor(m_twin);
    }
    ToneDspEditorWidget *twin() const { return m_twin; }

private:
    QString m_listPath;
    ToneDspEditorWidget *m_twin = nullptr;
};

struct ToneTwinHost
{
    PsDataContainer container{PS::Tone};
    std::unique_ptr<ToneHostEditor> host;

    explicit ToneTwinHost(const QString &listPath = {})
        : host(std::make_unique<ToneHostEditor>(listPath))
    {
        tedtest::driveAsFrame(*host, container);
        host->loadAllPartValues();
    }
    ToneDspEditorWidget *twin() const { return host->twin(); }
};

} // namespace dsptest
