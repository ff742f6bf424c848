#include "benchspread.h"
#include "dspeditorwidget.h"
#include "keyboardcommunicatorted.h"
#include "loopbackinstrument.h"
#include "psdatacontainer.h"
#include "psresources.h"
#include "pstemplate.h"

#include <QApplication>
#include <QTest>

using namespace kez::dman::sysex;
using kez::ted::comm::KeyboardCommunicatorTed;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::DspEditorWidget;

// Loading a whole DSP set into the DSP editor with every part bound, as each
// change of the shown set does: the editor's parts, the algorithm filter (the
// timbre query, answered by the virtual instrument over a loopback port
// pair), the eight units and the rotary-switch rows. Two sets of different
// algorithms alternate, so each load lays the units out again. Several
// passes; the median and the range are reported.
class BenchDspEditorLoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadWholeSet()
    {
        constexpr int Passes = 9;
        constexpr int LoadsPerPass = 20;
        initPsResources();
        qztest::LoopbackInstrument instrument;
        KeyboardCommunicatorTed *communicator = KeyboardCommunicatorTed::instance();
        QVERIFY(communicator->isOpened());
        {
            PsDataContainer container(PS::Dsp);
            DspEditorWidget editor;
            editor.attachPsDataContainer(&container);
            editor.reloadListItems();
            editor.setupParts();
            container.decrementWriteBlock();

            // Each set holds its algorithm's defaults: the value texts follow the algorithm.
            PsDataContainer::ValueMap sets[2];
            const QStringList algorithms{QStringLiteral("Chorus-Auto Pan"), QStringLiteral("Compressor-Wah")};
            const QString algorithmKey = container.key(int(editor.algorithmItemId()), {}, 0);
            const QStringList keys = kez::ted::data::psTemplateKeys(PS::Dsp);
            for (int i = 0; i < 2; ++i) {
                container.setValues({{algorithmKey, algorithms.at(i)}});
                for (const QString &key : keys)
                    sets[i].insert(key, container.valueText(key));
            }

            int shown = 0;
            const BenchSpread spread = msPerCall(Passes, LoadsPerPass, [&] {
                container.setValues(sets[shown ^= 1]);
                editor.loadAllPartValues();
            });
            QVERIFY(editor.currentAlgorithm());
            qInfo("DSP editor load: %.2f ms per loadAllPartValues(), median of %d passes of %d loads "
                  "(range %.2f-%.2f), %lld messages heard by the instrument; goal 20 ms in Release",
                  spread.median, Passes, LoadsPerPass, spread.min, spread.max,
                  qlonglong(instrument->transcript().size()));
        }
        delete communicator;
    }
};

QTEST_MAIN(BenchDspEditorLoad)
#include "bench_dspeditorload.moc"
