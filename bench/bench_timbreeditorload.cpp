#include "benchspread.h"
#include "defaultcontainer.h"
#include "keyboardcommunicatorted.h"
#include "listsettings.h"
#include "pscategoryinfo.h"
#include "loopbackinstrument.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psresources.h"
#include "drumeditorwidget.h"
#include "layertoneeditorwidget.h"
#include "spliteditorwidget.h"
#include "toneeditorsettings.h"
#include "syntheditorwidget.h"
#include "toneeditorwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>

#include <array>
#include <memory>

using namespace kez::dman::sysex;
using kez::ted::comm::KeyboardCommunicatorTed;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorWidgetBase;

namespace {

constexpr int Passes = 9;
constexpr int LoadsPerPass = 20;

// Full-length preset name lists for every category, as an installed program has them.
bool writeFullLists(const tedtest::ListSettings &lists)
{
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        if (info.name.isEmpty())
            continue;
        const int count = info.presetCount > 0 ? info.presetCount : 100;
        if (!lists.writePresetList(info.category, tedtest::ListSettings::smallPresetNames(info.category, count)))
            return false;
    }
    return true;
}

// Loads the two sets into the editor in turn and reports ms per load: the
// median of several passes and their range.
void reportLoads(const char *what, EditorWidgetBase &editor, PsDataContainer &container,
                 const std::array<PsDataContainer::ValueMap, 2> &sets, qztest::LoopbackInstrument &instrument)
{
    int shown = 0;
    const BenchSpread spread = benchMsPerCall(Passes, LoadsPerPass, [&] {
        container.setValues(sets.at(shown ^= 1));
        editor.loadAllPartValues();
    });
    qInfo("%s: %.2f ms per loadAllPartValues(), median of %d passes of %d loads (range %.2f-%.2f), "
          "%lld messages heard by the instrument; goal 20 ms in Release",
          what, spread.median, Passes, LoadsPerPass, spread.min, spread.max,
          qlonglong(instrument->transcript().size()));
}

// The editor set up as a frame sets it up, hidden for the parameter editor's page.
void setUpEditorForPage(EditorWidgetBase &editor, PsDataContainer &container)
{
    editor.attachPsDataContainer(&container);
    editor.reloadListItems();
    editor.setupParts();
    container.decrementWriteBlock();
    editor.hideForParameterEditor();
}

// The same, over a whole set at its defaults.
void setUpForPage(EditorWidgetBase &editor, PsDataContainer &container)
{
    setUpEditorForPage(editor, container);
    tedtest::fillWithDefaults(container);
}

} // namespace

// Loading a whole timbre set into its editor as the parameter editor's tabs
// hold it (no parent, driven like a frame, hidden for the page), with the
// program's full-length name lists. Two sets of different timbre types
// alternate, so each load refills the lists that follow the type.
class BenchTimbreEditorLoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        initPsResources();
        // The fixed value texts the program installs at start.
        kez::ted::data::PsItemStringTable::initialize();
        m_instrument = std::make_unique<qztest::LoopbackInstrument>();
        QVERIFY(KeyboardCommunicatorTed::instance()->isOpened());
        QVERIFY(m_lists.isValid());
        QVERIFY(writeFullLists(m_lists));
        // The table, filter-table and LFO wave lists the program carries.
        auto &cache = kez::ted::data::g_toneEditorSettings->cache;
        for (const char *key : {"TableListPath", "FilterTableListPath", "LfoWaveListPath"})
            cache[QLatin1String(key)] = QString();
    }
    void cleanupTestCase()
    {
        delete KeyboardCommunicatorTed::instance();
        m_instrument.reset();
    }

    void toneSet()
    {
        PsDataContainer container(PS::Tone);
        kez::ted::gui::ToneEditorWidget editor;
        setUpForPage(editor, container);
        std::array<PsDataContainer::ValueMap, 2> sets{container.values(), container.values()};
        const std::array<std::array<QString, 3>, 2> tones{{{"Melody", "Melody 200", "Bright Tone"},
                                                           {"Synth", "Synth 050", "Wide Pad"}}};
        for (int i = 0; i < 2; ++i) {
            sets[i].insert(container.key(6, {}, 0), tones[i][0]);
            sets[i].insert(container.key(2, {}, 0), tones[i][1]);
            for (int c = 0; c < 16; ++c)
                sets[i].insert(container.key(7, {}, uint(c)), QString::number(tones[i][2].leftJustified(16).at(c).unicode()));
        }
        reportLoads("Tone editor load", editor, container, sets, *m_instrument);
    }

    // A whole drum set loaded, then the key changed (the 15 instrument parts
    // re-addressed and shown, one undo step each).
    void drumSet()
    {
        PsDataContainer container(PS::Drum);
        kez::ted::gui::DrumEditorWidget editor;
        setUpForPage(editor, container);
        std::array<PsDataContainer::ValueMap, 2> sets{container.values(), container.values()};
        for (int key = 0; key < 128; ++key)
            sets[1].insert(container.key(3, {ushort(key)}, 0), QString::number(key));
        reportLoads("Drum editor load", editor, container, sets, *m_instrument);

        auto *keyBox = editor.findChild<QComboBox *>(QStringLiteral("assignKeySelect"));
        QVERIFY(keyBox);
        int key = 0;
        const BenchSpread spread = benchMsPerCall(Passes, LoadsPerPass, [&] {
            key = (key + 37) % 128;
            keyBox->setCurrentIndex(key);
        });
        qInfo("Drum editor key change: %.2f ms per key change, median of %d passes of %d changes "
              "(range %.2f-%.2f); goal 20 ms in Release",
              spread.median, Passes, LoadsPerPass, spread.min, spread.max);
    }

    // A whole layer-tone set: the LFOs and detune, and six layers each
    // with its split, converted fine tune and ranges.
    void layerToneSet()
    {
        PsDataContainer container(PS::LayerTone);
        kez::ted::gui::LayerToneEditorWidget editor;
        setUpForPage(editor, container);
        std::array<PsDataContainer::ValueMap, 2> sets{container.values(), container.values()};
        for (ushort layer = 0; layer < kez::ted::gui::LayerToneEditorWidget::OscCount; ++layer) {
            sets[1].insert(container.key(1, {layer}, 0), QString::number(layer * 20 + 5));
            sets[1].insert(container.key(5, {layer}, 0), QString::number(quint16(layer * 100 - 250)));
            sets[1].insert(container.key(15, {layer}, 0), QString::number(layer * 10));
            sets[1].insert(container.key(16, {layer}, 0), QString::number(100 + layer));
        }
        sets[1].insert(container.key(19, {}, 0), QStringLiteral("12"));
        reportLoads("Layer-tone editor load", editor, container, sets, *m_instrument);
    }

    // A whole split set loaded into the split editor and its four windows,
    // the wave split window's key pass included; the second set has other
    // key ranges, pitch and cent.
    void splitSet()
    {
        PsDataContainer container(PS::Split);
        kez::ted::gui::SplitEditorWidget editor;
        setUpForPage(editor, container);
        std::array<PsDataContainer::ValueMap, 2> sets{container.values(), container.values()};
        for (ushort split = 0; split < 16; ++split) {
            sets[1].insert(container.key(18, {split}, 0), QString::number(8 * split));
            sets[1].insert(container.key(19, {split}, 0), QString::number(8 * split + 7));
        }
        sets[1].insert(container.key(0, {}, 0), QStringLiteral("70"));
        sets[1].insert(container.key(1, {}, 0), QStringLiteral("65436"));
        reportLoads("Split editor load", editor, container, sets, *m_instrument);
    }

    // The synth page set up with its six oscillator windows, two LFO units,
    // the envelope and controller windows, then a whole synth set loaded; the
    // wave lists at full length (750 Split and 1520 WaveParam presets, 420
    // Inst user names). The second set switches the wave select of four
    // oscillators, so each load refills their wave boxes from the other list.
    void synthSet()
    {
        QVERIFY(m_lists.writePresetList(PS::Split, tedtest::ListSettings::smallPresetNames(PS::Split, 750)));
        QVERIFY(m_lists.writePresetList(PS::WaveParam, tedtest::ListSettings::smallPresetNames(PS::WaveParam, 1520)));
        QVERIFY(m_lists.writeUserList(PS::Inst, tedtest::ListSettings::smallUserNames(PS::Inst, 420)));

        QList<double> setUps;
        for (int pass = 0; pass < Passes; ++pass) {
            PsDataContainer container(PS::Synth);
            kez::ted::gui::SynthEditorWidget editor;
            QElapsedTimer timer;
            timer.start();
            setUpEditorForPage(editor, container);
            setUps << double(timer.nsecsElapsed()) / 1e6;
        }
        const BenchSpread setUp = BenchSpread::of(setUps);
        qInfo("Synth editor set-up: %.2f ms, median of %d set-ups (range %.2f-%.2f)", setUp.median, Passes,
              setUp.min, setUp.max);

        PsDataContainer container(PS::Synth);
        kez::ted::gui::SynthEditorWidget editor;
        setUpForPage(editor, container);
        std::array<PsDataContainer::ValueMap, 2> sets{container.values(), container.values()};
        const QStringList waveSelects = kez::ted::data::PsItemStringTable::texts(PS::Synth, 1);
        QVERIFY(waveSelects.size() >= 2);
        // Each wave number a name late in its own list.
        const QString splitName = tedtest::ListSettings::smallPresetNames(PS::Split, 700).constLast();
        const QString waveParamName = tedtest::ListSettings::smallPresetNames(PS::WaveParam, 1500).constLast();
        for (ushort osc = 0; osc < 4; ++osc) {
            const QString select = container.key(1, {osc}, 0);
            const bool split = sets[0].value(select) == PsGetCategoryInfo(PS::Split).name;
            sets[1].insert(select, waveSelects.at(waveSelects.at(0) == sets[0].value(select) ? 1 : 0));
            sets[0].insert(container.key(2, {osc}, 0), split ? splitName : waveParamName);
            sets[1].insert(container.key(2, {osc}, 0), split ? waveParamName : splitName);
        }
        reportLoads("Synth editor load", editor, container, sets, *m_instrument);
    }

private:
    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    tedtest::ListSettings m_lists;
};

QTEST_MAIN(BenchTimbreEditorLoad)
#include "bench_timbreeditorload.moc"
