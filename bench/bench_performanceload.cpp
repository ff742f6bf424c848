#include "benchoffscreen.h"
#include "benchspread.h"
#include "dataresources.h"
#include "mixereditorwidget.h"
#include "patcheditorwidget.h"
#include "performanceitemstrings.h"
#include "patchmultifunctionkeybasewidget.h"
#include "psdatacontainer.h"
#include "psresources.h"
#include "pstemplate.h"
#include "speceditorwidget.h"

#include <QElapsedTimer>
#include <QTest>

using namespace kez::dman::sysex;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::MixerEditorWidget;
using kez::ted::gui::PatchEditorWidget;
using kez::ted::gui::PatchMultiFunctionKeyBaseWidget;
using kez::ted::gui::SpecEditorWidget;

namespace {

constexpr int kPerformanceLoadPasses = 9;
constexpr int kPerformanceLoadsPerPass = 20;
constexpr int kMixerSetupPasses = 5;

// The defaults of the container's set, and the same keys each at its default's neighbour.
void fillAlternateSets(const PsDataContainer &container, PsDataContainer::ValueMap sets[2])
{
    const PS::Category category = container.category();
    for (const QString &key : kez::ted::data::psTemplateKeys(category)) {
        sets[0].insert(key, container.defaultText(key));
        sets[1].insert(key, container.valueToText(category, key, container.defaultValue(key) ^ 1));
    }
}

// An editor set up as the parameter-editor page sets it up.
void setUpAsPage(kez::ted::gui::EditorWidgetBase &editor, PsDataContainer &container)
{
    editor.attachPsDataContainer(&container);
    editor.reloadListItems();
    editor.setupParts();
    container.decrementWriteBlock();
}

// Two given sets alternately loaded into a set-up editor.
BenchSpread benchAlternateLoads(kez::ted::gui::EditorWidgetBase &editor, PsDataContainer &container,
                                const PsDataContainer::ValueMap sets[2], int passes, int loadsPerPass)
{
    int shown = 0;
    return benchMsPerCall(passes, loadsPerPass, [&] {
        container.setValues(sets[shown ^= 1]);
        editor.loadAllPartValues();
    });
}

// Two sets that differ in every value, alternately loaded into an editor set
// up as the parameter-editor page sets it up.
BenchSpread benchAlternateSetLoads(kez::ted::gui::EditorWidgetBase &editor, PsDataContainer &container,
                                   qlonglong *keys)
{
    setUpAsPage(editor, container);
    PsDataContainer::ValueMap sets[2];
    fillAlternateSets(container, sets);
    *keys = sets[0].size();
    return benchAlternateLoads(editor, container, sets, kPerformanceLoadPasses, kPerformanceLoadsPerPass);
}

// The alternate loads of a whole set into a root editor, reported with the
// set's key count and the editor's part count.
void benchAndReportWholeSetLoads(const char *page, const char *set, kez::ted::gui::EditorWidgetBase &editor,
                                 PsDataContainer &container)
{
    qlonglong keys = 0;
    const BenchSpread spread = benchAlternateSetLoads(editor, container, &keys);
    qInfo("%s load: %.2f ms per loadAllPartValues() of a whole %s "
          "(%lld keys, %lld parts), median of %d passes of %d loads (range %.2f-%.2f); goal 20 ms in Release",
          page, spread.median, set, keys, qlonglong(editor.allParts().size()), kPerformanceLoadPasses,
          kPerformanceLoadsPerPass, spread.min, spread.max);
}

} // namespace

// Loading a whole performance into the performance page and into the mixer
// page, and a whole setting set into the setting page, each set up offscreen
// as the parameter-editor page sets it up (with the mixer's setupParts()
// timed too), with no instrument: whatever asks the
// instrument (the part-1 timbre checks) fails at once. Two performances that
// differ in every value alternate, so each load changes every part. Several
// passes; the median and the range are reported.
class BenchPerformanceLoad : public QObject
{
    Q_OBJECT
public:
    static void initMain() { benchOffscreenByDefault(); }

private Q_SLOTS:
    void initTestCase()
    {
        initPsResources();
        kez::dman::data::initDataResources();
    }

    void loadWholePerformance()
    {
        PsDataContainer container(PS::Patch);
        PatchEditorWidget editor;
        benchAndReportWholeSetLoads("Performance page", "performance", editor, container);
    }

    // The mixer page as the parameter-editor page builds it after the
    // performance page: its setupParts() is part of that page's start-up.
    void loadWholePerformanceIntoMixer()
    {
        kez::ted::gui::installPerformanceItemStrings();
        QList<double> setupMs;
        for (int pass = 0; pass < kMixerSetupPasses; ++pass) {
            PsDataContainer container(PS::Patch);
            MixerEditorWidget editor;
            editor.attachPsDataContainer(&container);
            editor.reloadListItems();
            QElapsedTimer timer;
            timer.start();
            editor.setupParts();
            setupMs.append(timer.nsecsElapsed() / 1e6);
        }
        const BenchSpread setup = BenchSpread::of(setupMs);
        qInfo("Mixer page setup: %.2f ms per setupParts(), median of %d pages (range %.2f-%.2f)", setup.median,
              kMixerSetupPasses, setup.min, setup.max);

        PsDataContainer container(PS::Patch);
        MixerEditorWidget editor;
        qlonglong keys = 0;
        const BenchSpread spread = benchAlternateSetLoads(editor, container, &keys);
        qInfo("Mixer page load: %.2f ms per loadAllPartValues() of a whole performance (%lld parts), "
              "median of %d passes of %d loads (range %.2f-%.2f); goal 20 ms in Release",
              spread.median, qlonglong(editor.allParts().size()), kPerformanceLoadPasses, kPerformanceLoadsPerPass,
              spread.min, spread.max);
    }

    // The setting page: a whole setting set, every part bound.
    void loadWholeSetting()
    {
        PsDataContainer container(PS::Spec);
        SpecEditorWidget editor;
        benchAndReportWholeSetLoads("Setting page", "setting set", editor, container);
    }

    // The multi-function key panel set up as a root editor, loading a whole
    // performance whose 25 keys all hold Tone targets; the two performances
    // differ in every key's zone and tone (P:000 in zone 1, U:300 in zone 2),
    // so each load refills every key's tone list.
    void loadMultiFunctionKeyPanel()
    {
        constexpr int Passes = 9;
        constexpr int LoadsPerPass = 10;
        constexpr int KeyCount = 25;

        PsDataContainer container(PS::Patch);
        PatchMultiFunctionKeyBaseWidget panel;
        setUpAsPage(panel, container);

        PsDataContainer::ValueMap sets[2];
        for (const QString &key : kez::ted::data::psTemplateKeys(PS::Patch)) {
            sets[0].insert(key, container.defaultText(key));
            sets[1].insert(key, container.defaultText(key));
        }
        const char *const zones[2] = {"1", "2"};
        const char *const tones[2][2] = {{"2", "0"}, {"54", "3"}}; // low byte, high byte
        for (int set = 0; set < 2; ++set) {
            for (int key = 0; key < KeyCount; ++key) {
                const auto path = [key](const char *name) {
                    return QStringLiteral("%1|PATCH_ETC_MULTIFUNCKEY_KEYSETTING_%2|0").arg(key).arg(QLatin1String(name));
                };
                sets[set].insert(path("TARGET"), QStringLiteral("Tone"));
                sets[set].insert(path("INDEX1"), QLatin1String(zones[set]));
                sets[set].insert(path("INDEX2"), QLatin1String(tones[set][0]));
                sets[set].insert(path("INDEX3"), QLatin1String(tones[set][1]));
            }
        }

        const BenchSpread spread = benchAlternateLoads(panel, container, sets, Passes, LoadsPerPass);
        qInfo("Multi-function key panel load: %.2f ms per loadAllPartValues() of a whole performance with "
              "%d Tone keys, median of %d passes of %d loads (range %.2f-%.2f); goal 20 ms in Release",
              spread.median, KeyCount, Passes, LoadsPerPass, spread.min, spread.max);
    }
};

QTEST_MAIN(BenchPerformanceLoad)
#include "bench_performanceload.moc"
