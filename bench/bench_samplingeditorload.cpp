#include "benchspread.h"
#include "editortesthost.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "pstemplate.h"
#include "samplingeditorwidget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace kez::dman::sysex;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorWidgetBase;
using kez::ted::gui::SamplingEditorWidget;

namespace {

// The set at its defaults, each value moved one step within its range, so
// that every part shows a new value at each load.
PsDataContainer::ValueMap shiftedSamplingSet(const PsDataContainer &container)
{
    PsDataContainer::ValueMap values;
    const QStringList keys = kez::ted::data::psTemplateKeys(PS::Sampling);
    for (const QString &key : keys) {
        const PsParameterAttrib &attrib = PsGetParameterAttrib(PS::Sampling, container.parameterIdOfKey(key));
        const int value = container.defaultValue(key);
        const int shifted = value < int(attrib.max) ? value + 1 : qMax(value - 1, int(attrib.min));
        values.insert(key, container.valueToText(PS::Sampling, key, shifted));
    }
    return values;
}

} // namespace

// Loading a whole user-sampling set into the sampling editor, as each change
// of the shown set does: the instrument queries (wave in RAM, part 1's tone,
// sampling rate, channel layout), answered by the virtual instrument over a
// loopback port pair, and every bound part of the LFOs, the looper and the
// five splits, each measured apart. The set at its defaults and a shifted one
// alternate. Several passes; the median and the range are reported.
class BenchSamplingEditorLoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadWholeSet()
    {
        constexpr int Passes = 9;
        constexpr int LoadsPerPass = 20;
        tedtest::InstrumentRig rig;
        QVERIFY(rig.start());
        rig.instrument().setParameter(PS::WaveParam, 4, 0, 2); // the wave is in RAM
        {
            PsDataContainer container(PS::Sampling);
            SamplingEditorWidget editor;
            tedtest::driveAsFrame(editor, container);
            QSignalSpy errors(&editor, &EditorWidgetBase::communicationErrorOccured);

            const PsDataContainer::ValueMap sets[2] = {container.values(), shiftedSamplingSet(container)};
            int shown = 0;
            bool queried = true;
            const BenchSpread queries = benchMsPerCall(Passes, LoadsPerPass, [&] {
                queried = editor.updateWaveFormatFromInstrument() && queried;
            });
            const BenchSpread parts = benchMsPerCall(Passes, LoadsPerPass, [&] {
                container.setValues(sets[shown ^= 1]);
                editor.EditorWidgetBase::loadAllPartValues();
            });
            QVERIFY(queried);
            editor.loadAllPartValues();
            QCOMPARE(errors.count(), 0);
            qInfo("Sampling editor load, median of %d passes of %d loads (range): instrument queries %.2f ms "
                  "(%.2f-%.2f), part loading %.2f ms (%.2f-%.2f) over %lld parts (five of them the hidden paired "
                  "pans); goal for the part loading 20 ms in Release",
                  Passes, LoadsPerPass, queries.median, queries.min, queries.max, parts.median, parts.min, parts.max,
                  qlonglong(editor.allParts().size()));
        }
        rig.stop();
    }
};

QTEST_MAIN(BenchSamplingEditorLoad)
#include "bench_samplingeditorload.moc"
