#include "messagecatcher.h"
#include "synthsplittesteditor.h"

#include "dataresources.h"

#include <QFile>
#include <QTest>

using namespace publishtest;
using kez::ted::gui::SynthOscSplitUiNumberDelegate;

namespace {

// The name of a UI number in an oscillator's list; empty when it has none.
QString splitUiNameOf(int oscillator, int ui)
{
    const kez::ted::gui::SynthOscSplitLists &lists = kez::ted::gui::loadSynthOscSplitLists();
    const qsizetype at = lists.uiNumbers.value(oscillator).indexOf(ui);
    return at < 0 ? QString() : lists.names.value(oscillator).at(at);
}

// The split number of an entry of one of the first model's oscillator lists.
int splitOfListEntry(const char *file, int entry)
{
    QFile list(QStringLiteral(":/q60/") + QLatin1String(file));
    if (!list.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArrayList> rows = kez::ted::gui::resourceListRows(list.readAll(), 5);
    return kez::ted::gui::resourceListNumber(rows.value(entry).value(2));
}

constexpr int kSplitMissingFromReverse = 60000;

} // namespace

// The synth oscillators' UI-number texts and the rule by which a wave
// selector shows a stored UI number or falls back to the split number, on a
// small Synth editor over the first model's lists, sending to the virtual
// instrument.
class TestSplitUiNumber : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void delegateLists();
    void delegateUpdate();
    void reload_data();
    void reload();
    void foreignUiNumberReported();
    void oscillatorWithoutList();

private:
    tedtest::InstrumentRig m_rig;
};

void TestSplitUiNumber::initTestCase()
{
    kez::dman::data::initDataResources();
    QVERIFY(m_rig.start());
}

void TestSplitUiNumber::cleanupTestCase()
{
    m_rig.stop();
}

void TestSplitUiNumber::init()
{
    QVERIFY(m_rig.reset());
}

void TestSplitUiNumber::delegateLists()
{
    SynthOscSplitUiNumberDelegate delegate;
    QStringList texts[6];
    QList<int> values[6];
    for (ushort oscillator = 0; oscillator < 6; ++oscillator) {
        delegate.update(nullptr, {oscillator}, 0);
        texts[oscillator] = delegate.texts();
        values[oscillator] = delegate.values();
        QCOMPARE(values[oscillator].size(), texts[oscillator].size());
    }
    QCOMPARE(texts[0].size(), 311);
    QCOMPARE(texts[1], texts[0]);
    QCOMPARE(values[1], values[0]);
    QCOMPARE(texts[2].size(), 2158);
    QCOMPARE(texts[3], texts[2]);
    QCOMPARE(values[3], values[2]);
    QVERIFY(texts[4].isEmpty());
    QVERIFY(values[4].isEmpty());
    QCOMPARE(texts[5].first(), QStringLiteral("Noise Wave 01"));
    QCOMPARE(values[5].first(), 312);
    QCOMPARE(values[5].last(), 325);
    QVERIFY(!delegate.hasDefaultValue());
    QVERIFY(delegate.ranges().isEmpty());
}

void TestSplitUiNumber::delegateUpdate()
{
    SynthOscSplitUiNumberDelegate delegate;
    QCOMPARE(delegate.oscillatorIndex(), 0);
    delegate.update(nullptr, {5, 1}, 0);
    QCOMPARE(delegate.oscillatorIndex(), 5);
    delegate.update(nullptr, {}, 0);
    QCOMPARE(delegate.oscillatorIndex(), 5);

    // Through the string table, each lookup answers for the oscillator addressed.
    PsItemStringTable::setDelegate(PS::Synth, int(SynthUiItem), new SynthOscSplitUiNumberDelegate);
    PsDataContainer container(PS::Synth);
    QCOMPARE(container.valueToText(PS::Synth, int(SynthUiItem), 312, {5}, 0), QStringLiteral("Noise Wave 01"));
    QCOMPARE(container.valueToText(PS::Synth, int(SynthUiItem), 1, {1}, 0), QStringLiteral("Synth Wave 001"));
    QCOMPARE(container.valueToText(PS::Synth, int(SynthUiItem), 312, {2}, 0), QStringLiteral("312"));
    QCOMPARE(container.textToValue(QStringLiteral("PCM Wave 0001"), int(SynthUiItem), {3}, 0), 326);
}

void TestSplitUiNumber::reload_data()
{
    QTest::addColumn<int>("oscillator");
    QTest::addColumn<QString>("uiText"); // null: nothing stored
    QTest::addColumn<int>("split");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("sent"); // the first entry only stands in: stored, not sent

    const auto &lists = kez::ted::gui::loadSynthOscSplitLists();
    QTest::newRow("name in the list") << 0 << "Synth Wave 005" << 3 << "Synth Wave 005" << false << false;
    QTest::newRow("name in the list, another split") << 3 << "PCM Wave 0010" << kSplitMissingFromReverse
                                                     << "PCM Wave 0010" << false << false;
    // The split of a PCM entry: the reverse list names one row of its run,
    // not always this one.
    for (int entry : {0, 1, 2, 700}) {
        const int split = splitOfListEntry("PcmOscSplits.txt", entry);
        QTest::addRow("UI missing, split of PCM entry %d", entry)
            << 2 << "5000" << split << splitUiNameOf(2, lists.splitToUiNumber.value(split, -1)) << true << true;
    }
    QTest::newRow("nothing stored, noise split") << 5 << QString() << splitOfListEntry("NoiseOscSplits.txt", 2) << "Noise Wave 03" << true << true;
    QTest::newRow("split missing") << 0 << "5000" << kSplitMissingFromReverse << "Synth Wave 001" << true << false;
    QTest::newRow("split missing, noise") << 5 << "5000" << kSplitMissingFromReverse << "Noise Wave 01" << true << false;
}

void TestSplitUiNumber::reload()
{
    QFETCH(int, oscillator);
    QFETCH(QString, uiText);
    QFETCH(int, split);
    QFETCH(QString, shown);
    QFETCH(bool, written);
    QFETCH(bool, sent);
    PsDataContainer::ValueMap values{{synthKey(SynthSplitItem, oscillator), QString::number(split)}};
    if (!uiText.isNull())
        values.insert(synthKey(SynthUiItem, oscillator), uiText);
    SynthSplitHost host(oscillator, values);
    m_rig.heard();

    // Inside a load, whose write block is raised.
    host.editor->loadAllPartValues();
    QCOMPARE(host.editor->selector->currentText(), shown);
    if (!written) {
        QCOMPARE(host.storedUi(), uiText);
        QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{});
        return;
    }
    QCOMPARE(host.storedUi(), shown);
    const int ui = host.container.textToValue(shown, int(SynthUiItem), host.editor->blocks(), 0);
    QVERIFY(ui > 0);
    QCOMPARE(m_rig.heardParameters(),
             sent ? QList<QByteArray>{tedtest::parameterMessage(PS::Synth, int(SynthUiItem), host.editor->blocks(), 0, ui)}
                  : QList<QByteArray>{});
    QCOMPARE(host.container.writeBlock(), 0);
    // Shown again from the stored name, nothing more is written.
    host.editor->loadAllPartValues();
    QCOMPARE(host.editor->selector->currentText(), shown);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{});
}

void TestSplitUiNumber::foreignUiNumberReported()
{
    // A converter that names a synth wave for a PCM oscillator.
    SynthSplitHost host(2, {{synthKey(SynthUiItem, 2), QStringLiteral("5000")}}, [](int) { return 1; });
    m_rig.heard();
    MessageCatcher catcher;
    host.editor->loadAllPartValues();
    QCOMPARE(catcher.texts().size(), 1);
    QVERIFY2(catcher.texts().first().contains(QStringLiteral("Failed to Set Value: 1")),
             qPrintable(catcher.texts().first()));
    QCOMPARE(host.storedUi(), QStringLiteral("5000"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{});
}

void TestSplitUiNumber::oscillatorWithoutList()
{
    // The external input has no list: the selector stays empty, the stored number stays.
    SynthSplitHost host(4, {{synthKey(SynthUiItem, 4), QStringLiteral("77")}});
    m_rig.heard();
    host.editor->loadAllPartValues();
    QCOMPARE(host.editor->selector->count(), 0);
    QCOMPARE(host.editor->selector->currentIndex(), -1);
    QCOMPARE(host.storedUi(), QStringLiteral("77"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{});
}

QTEST_MAIN(TestSplitUiNumber)
#include "tst_splituinumber.moc"
