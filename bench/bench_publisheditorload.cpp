#include "benchspread.h"
#include "defaultcontainer.h"
#include "keyboardcommunicatorted.h"
#include "loopbackinstrument.h"
#include "parametereditorwidget.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psresources.h"
#include "publishresourcelists.h"
#include "syntheditorwidgetforpublish.h"

#include <QTest>

#include <array>
#include <memory>

using kez::ted::comm::KeyboardCommunicatorTed;
using kez::ted::data::PsDataContainer;

namespace {

constexpr int kPublishLoadPasses = 9;
constexpr int kPublishLoadsPerPass = 20;
constexpr int kPublishSynthOscCount = 6;
constexpr int kPublishSynthExtOsc = 4;
constexpr int kPublishSynthUiItem = 3;
constexpr int kPublishSynthSplitItem = 2;

} // namespace

// Whole sets loaded into the Tone tab's publish editors, prepared as the
// parameter-edit page prepares them (the tab frame's preparation, hidden for
// the page), on the loopback instrument, with the model's full wave lists.
class BenchPublishEditorLoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        kez::dman::sysex::initPsResources();
        kez::ted::data::PsItemStringTable::initialize();
        m_instrument = std::make_unique<qztest::LoopbackInstrument>();
        QVERIFY(KeyboardCommunicatorTed::instance()->isOpened());
    }
    void cleanupTestCase()
    {
        delete KeyboardCommunicatorTed::instance();
        m_instrument.reset();
    }

    // The synth editor with every part bound; its five wave selectors show
    // their UI numbers through the fallback rules over the model's lists (the
    // PCM oscillators' of over 2,000 entries). The two sets alternate: in one
    // every oscillator names a late wave of its list; in the other no UI
    // number is named, so each selector derives it from a late split number
    // through the reverse list and stores it (sent to the instrument).
    void synthSet()
    {
        kez::ped::gui::ParameterEditorWidget frame;
        kez::ted::gui::SynthEditorWidgetForPublish editor;
        frame.prepareEditor(&editor);
        editor.hideForParameterEditor();
        PsDataContainer &container = *editor.psDataContainer();
        tedtest::fillWithDefaults(container);

        const auto &lists = kez::ted::gui::loadSynthOscSplitLists();
        QHash<int, int> uiToSplit;
        for (auto it = lists.splitToUiNumber.cbegin(); it != lists.splitToUiNumber.cend(); ++it)
            uiToSplit.insert(it.value(), it.key());
        std::array<PsDataContainer::ValueMap, 2> sets{container.values(), container.values()};
        for (ushort osc = 0; osc < kPublishSynthOscCount; ++osc) {
            if (osc == kPublishSynthExtOsc)
                continue;
            const QStringList &names = lists.names.value(osc);
            const QList<int> &uiNumbers = lists.uiNumbers.value(osc);
            QVERIFY(!names.isEmpty());
            const qsizetype late = names.size() - 2;
            sets[0].insert(container.key(kPublishSynthUiItem, {osc}, 0), names.at(late));
            sets[1].insert(container.key(kPublishSynthUiItem, {osc}, 0), QStringLiteral("65000"));
            sets[1].insert(container.key(kPublishSynthSplitItem, {osc}, 0),
                           QString::number(uiToSplit.value(uiNumbers.at(late))));
        }
        int shown = 0;
        const BenchSpread spread = benchMsPerCall(kPublishLoadPasses, kPublishLoadsPerPass, [&] {
            container.setValues(sets.at(shown ^= 1));
            editor.loadAllPartValues();
        });
        qInfo("Synth publish editor load: %.2f ms per loadAllPartValues(), median of %d passes of %d loads "
              "(range %.2f-%.2f), %lld messages heard by the instrument; goal 20 ms in Release",
              spread.median, kPublishLoadPasses, kPublishLoadsPerPass, spread.min, spread.max,
              qlonglong((*m_instrument)->transcript().size()));
    }

private:
    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
};

QTEST_MAIN(BenchPublishEditorLoad)
#include "bench_publisheditorload.moc"
