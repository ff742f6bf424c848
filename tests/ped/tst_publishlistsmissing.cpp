#include "drumeditorwidgetforpublish.h"
#include "pslookupcombobox.h"
#include "synthsplittesteditor.h"

#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

QHash<QString, int> g_missingListOpens;

// No list can be opened (GUI thread only in this test).
std::optional<QByteArray> missingListReader(const QString &path)
{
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
};

void TestPublishListsMissing::initTestCase()
{
    kez::ted::gui::setResourceListReader(&missingListReader);
}

void TestPublishListsMissing::emptyCaches()
{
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
    QCOMPARE(g_missingListOpens, expected);
    kez::ted::gui::SynthOscSplitUiNumberDelegate delegate;
    QVERIFY(delegate.texts().isEmpty());
    QVERIFY(delegate.values().isEmpty());
}

void TestPublishListsMissing::emptySelectorKeepsUiNumber()
{
    using namespace publishtest;
    SynthSplitHost host(2, {{synthKey(SynthUiItem, 2), QStringLiteral("900")},
                            {synthKey(SynthSplitItem, 2), QStringLiteral("5")}});
    host.editor->loadAllPartValues();
    QCOMPARE(host.editor->selector->count(), 0);
    QCOMPARE(host.storedUi(), QStringLiteral("900"));
    QCOMPARE(host.container.writeBlock(), 0);
}

void TestPublishListsMissing::drumSelectorsEmpty()
{
    kez::ted::data::PsDataContainer set(kez::dman::sysex::PS::Drum);
    kez::ted::gui::DrumEditorWidgetForPublish editor;
    tedtest::driveAsFrame(editor, set);
    const auto selectors = editor.findChildren<kez::ted::gui::PsLookupComboBox *>(
            QRegularExpression(QStringLiteral("^splitNumber[0-3]$")));
    QCOMPARE(selectors.size(), 4);
    for (const kez::ted::gui::PsLookupComboBox *selector : selectors)
        QCOMPARE(selector->count(), 0);
    editor.reloadListItems();
    QCOMPARE(g_missingListOpens.value(QStringLiteral(":/q60/DrumInsts.txt")), 1);
}

QTEST_MAIN(TestPublishListsMissing)
#include "tst_publishlistsmissing.moc"

