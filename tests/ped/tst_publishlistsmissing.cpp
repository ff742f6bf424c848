/*
 * Checks that the publish editors keep working when none of their resource lists can be read. A
 * replacement reader counts each path asked for and returns nothing, and it has to be installed
 * before the first list is loaded, because the results are cached for the whole run. The tests
 * share these caches and the counter, so a count is a total over all tests so far.
 */
#include "defaultcontainer.h"
#include "detachabletabwidget.h"
#include "drumeditorwidgetforpublish.h"
#include "layertoneeditorwidgetforpublish.h"
#include "pslookupcombobox.h"
#include "synthsplittesteditor.h"
#include "syntheditorwidgetforpublish.h"

#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

QHash<QString, int> g_missingListOpens;

// No list can be opened (GUI thread only in this test).
std::optional<QByteArray> missingListReader(const QString &path)
{
    // A path seen for the first time starts at 0. Returning nullopt reports a failed open, which
    // is different from a file with no content.
    ++g_missingListOpens[path];
    return std::nullopt;
}

} // namespace

// Lists that cannot be opened: the caches stay empty, the files are not tried
// again, the selectors have no entries and a stored UI number stays as it is.
class TestPublishListsMissing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyCaches();
    void emptySelectorKeepsUiNumber();
    void drumSelectorsEmpty();
    void tabEditorsLoadWithoutLists_data();
    void tabEditorsLoadWithoutLists();
};

void TestPublishListsMissing::initTestCase()
{
    kez::ted::gui::setResourceListReader(&missingListReader);
}

void TestPublishListsMissing::emptyCaches()
{
    // The second pass would raise the counts if an empty result were taken for a list not loaded
    // yet.
    for (int call = 0; call < 2; ++call) {
        QVERIFY(kez::ted::gui::loadLayerToneSplitList().names.isEmpty());
        QVERIFY(kez::ted::gui::loadLayerToneSplitList().splitNumbers.isEmpty());
        QVERIFY(kez::ted::gui::loadSynthOscSplitLists().names.value(0).isEmpty());
        QVERIFY(kez::ted::gui::loadSynthOscSplitLists().splitToUiNumber.isEmpty());
        QVERIFY(kez::ted::gui::loadDrumInstList().names.isEmpty());
    }
    // One try per file read (the shared oscillator files once per oscillator).
    const QHash<QString, int> expected{
        {":/q60/LayerToneSplits.txt", 1}, {":/q60/SynthOscSplits.txt", 2}, {":/q60/PcmOscSplits.txt", 2},
        {":/q60/NoiseOscSplits.txt", 1},  {":/q60/SplitsReverseList.txt", 1}, {":/q60/DrumInsts.txt", 1},
    };
    // Comparing the whole table also shows that no other file was asked for.
    QCOMPARE(g_missingListOpens, expected);
    kez::ted::gui::SynthOscSplitUiNumberDelegate delegate;
    QVERIFY(delegate.texts().isEmpty());
    QVERIFY(delegate.values().isEmpty());
}

void TestPublishListsMissing::emptySelectorKeepsUiNumber()
{
    using namespace publishtest;
    // UI number 900 has no entry to match, and the stored split 5 cannot be turned into another
    // number without the lists.
    SynthSplitHost host(2, {{synthKey(SynthUiItem, 2), QStringLiteral("900")},
                            {synthKey(SynthSplitItem, 2), QStringLiteral("5")}});
    host.editor->loadAllPartValues();
    QCOMPARE(host.editor->selector->count(), 0);
    QCOMPARE(host.storedUi(), QStringLiteral("900"));
    // A count of zero means that each write block raised during the load was released again.
    QCOMPARE(host.container.writeBlock(), 0);
}

void TestPublishListsMissing::drumSelectorsEmpty()
{
    kez::ted::data::PsDataContainer set(kez::dman::sysex::PS::Drum);
    kez::ted::gui::DrumEditorWidgetForPublish editor;
    tedtest::driveAsFrame(editor, set);
    // The pattern is anchored at both ends, so only the names splitNumber0 to splitNumber3 match.
    const auto selectors = editor.findChildren<kez::ted::gui::PsLookupComboBox *>(
            QRegularExpression(QStringLiteral("^splitNumber[0-3]$")));
    QCOMPARE(selectors.size(), 4);
    for (const kez::ted::gui::PsLookupComboBox *selector : selectors)
        QCOMPARE(selector->count(), 0);
    // A reload has to work from the cached empty list, so the file's total stays at one open.
    editor.reloadListItems();
    QCOMPARE(g_missingListOpens.value(QStringLiteral(":/q60/DrumInsts.txt")), 1);
}

void TestPublishListsMissing::tabEditorsLoadWithoutLists_data()
{
    QTest::addColumn<bool>("synth");
    QTest::newRow("layer tone") << false;
    QTest::newRow("synth") << true;
}

void TestPublishListsMissing::tabEditorsLoadWithoutLists()
{
    // Empty wave selectors; a load shows the set and writes nothing.
    QFETCH(bool, synth);
    std::unique_ptr<kez::ted::gui::EditorWidgetBase> editor;
    if (synth)
        editor = std::make_unique<kez::ted::gui::SynthEditorWidgetForPublish>();
    else
        editor = std::make_unique<kez::ted::gui::LayerToneEditorWidgetForPublish>();
    // The set takes its category from the editor, so the editor is created first.
    kez::ted::data::PsDataContainer set(editor->psCategory());
    tedtest::driveAsFrame(*editor, set);
    editor->hideForParameterEditor();
    // The UI number has a different item id in the two kinds of set.
    const int uiItem = synth ? 3 : 2;
    tedtest::fillWithDefaults(set, {{set.key(uiItem, {1}, 0), QStringLiteral("900")}});
    // Taken after the defaults and the 900 are in place, so any write made by the load shows up as
    // a difference.
    const kez::ted::data::PsDataContainer::ValueMap before = set.values();
    editor->loadAllPartValues();
    QCOMPARE(set.values(), before);
    QCOMPARE(set.writeBlock(), 0);
    const auto selectors = editor->findChildren<kez::ted::gui::PsLookupComboBox *>(QStringLiteral("splitNumber"));
    QCOMPARE(selectors.size(), 6);
    for (const kez::ted::gui::PsLookupComboBox *selector : selectors) {
        QCOMPARE(selector->count(), 0);
        // With no entries there is no selection, even though 900 is stored.
        QCOMPARE(selector->currentIndex(), -1);
    }
    // The tabs are all there.
    const auto *tabs = editor->findChild<kez::dman::gui::DetachableTabWidget *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), synth ? 10 : 8);
}

QTEST_MAIN(TestPublishListsMissing)
#include "tst_publishlistsmissing.moc"

