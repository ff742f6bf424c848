/*
 * Tests the wave split editor window against a whole Split parameter set, mainly how it normalises
 * the upper keys of the splits. Each test builds a host, which fills a container with defaults
 * plus chosen texts and drives either the window itself or an owner editor holding it. The test
 * then loads, types, pages, copies or pastes, often inside the rig's effectsOf, which reports the
 * messages heard, the paths changed and the undo steps. Expected results come from the helpers at
 * the top: an upper-key list gives the view, the view gives the stored ranges, and those ranges
 * with a snapshot of the set give the messages.
 */
#include "comboitems.h"
#include "editortesthost.h"
#include "formcontract.h"
#include "keysplitview.h"
#include "ownertesteditor.h"
#include "psitemstringtable.h"
#include "pslookupcombobox.h"
#include "simplefader.h"
#include "timbrelistfixture.h"
#include "undobuffer.h"
#include "wavespliteditorwidget.h"
#include "wavesplitunitwidget.h"
#include "windowhostsupport.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <tuple>

using namespace kez::ted::gui;
namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;

namespace {

// Item ids of a split's lower and upper key. The ids 20 to 27, used as plain numbers further down,
// are the split's eight other items.
constexpr int kWaveSplitKeyLowId = 18;
constexpr int kWaveSplitKeyHighId = 19;

// Builds the container key of one item of one split. Splits count from 0 here and from 1 in the
// window's texts, so split 0 is "Split 1".
QString waveSplitPath(int id, int split)
{
    return PsDataContainer::makeKey(PS::Split, id, {ushort(split)}, 0);
}

// Upper keys given as texts from split 1 on; the rest keep their default.
PsDataContainer::ValueMap waveSplitHighs(const QStringList &texts)
{
    // The texts go in unchecked, so a row can store something that is not a number or lies far
    // above 127.
    PsDataContainer::ValueMap values;
    for (int split = 0; split < texts.size(); ++split)
        values.insert(waveSplitPath(kWaveSplitKeyHighId, split), texts.at(split));
    return values;
}

// The view's list when the splits after `prefix` keep the default 127: each
// at least one above the one before, the last 127.
QList<int> waveSplitViewAfter(QList<int> prefix)
{
    // The climb may pass 127. From {10, 11} the list continues 127, 128, 129 and so on up to 139
    // for split 15. An empty prefix starts at 127.
    while (prefix.size() < WaveSplitEditorWidget::WaveSplitCount)
        prefix.append(std::max(127, prefix.isEmpty() ? 0 : prefix.last() + 1));
    // Split 16 always ends at the top key, whatever the climb or a full prefix gave it: the 140
    // that would follow 139 becomes 127.
    prefix.last() = 127;
    return prefix;
}

// The stored keys after a pass, as the view's list limited to 127.
QList<QPair<int, int>> waveSplitRangesOf(const QList<int> &view)
{
    QList<QPair<int, int>> ranges;
    // Each lower key is one above the previous upper key, and both ends are limited to 127. A view
    // of 10, 11, 127, 128 gives 0-10, 11-11, 12-127 and 127-127, so the splits left over at the
    // top all collapse onto key 127.
    for (int i = 0; i < view.size(); ++i)
        ranges.append({i == 0 ? 0 : std::min(view.at(i - 1) + 1, 127), std::min(view.at(i), 127)});
    return ranges;
}

// The key messages of one pass over these ranges, in write order: those of
// the keys whose text in `before` (the set as the pass finds it) differs.
QList<QByteArray> waveSplitPassMessages(const PsDataContainer::ValueMap &before, const QList<QPair<int, int>> &ranges)
{
    QList<QByteArray> messages;
    // Compares texts, not numbers, so a stored "x" differs from "0" and counts as a write. A path
    // absent from the set gives a null string, which differs from every number too.
    const auto write = [&](int id, int split, int key) {
        if (before.value(waveSplitPath(id, split)) != QString::number(key))
            messages << qztest::parameterMessage(PS::Split, id, {ushort(split)}, 0, key);
    };
    // Goes split by split, lower key before upper key. The tests compare whole message lists, so
    // this order is part of what they check.
    for (int split = 0; split < ranges.size(); ++split) {
        write(kWaveSplitKeyLowId, split, ranges.at(split).first);
        write(kWaveSplitKeyHighId, split, ranges.at(split).second);
    }
    return messages;
}

// The window as the root editor, driven like a frame over a whole Split set.
struct WaveSplitRootHost
{
    // Declared before the window so that it is destroyed after it; the window works on this
    // container for its whole life.
    PsDataContainer container{PS::Split};
    std::unique_ptr<WaveSplitEditorWidget> window = std::make_unique<WaveSplitEditorWidget>();

    // The set is filled before the window is driven over it. The constructor does not load the
    // window itself, so a test can snapshot the set or start measuring before the first pass runs.
    explicit WaveSplitRootHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::fillWithDefaultsBut(container, values);
        tedtest::driveAsFrame(*window, container);
    }
    QList<QPair<int, int>> storedRanges() const { return waveSplitStoredRanges(container); }
    // Static and given the set, so that tests using the owner host can read their container the
    // same way. A text that is not a number reads as 0.
    static QList<QPair<int, int>> waveSplitStoredRanges(const PsDataContainer &set)
    {
        QList<QPair<int, int>> ranges;
        for (int split = 0; split < WaveSplitEditorWidget::WaveSplitCount; ++split)
            ranges.append({set.valueText(kWaveSplitKeyLowId, {ushort(split)}, 0).toInt(),
                           set.valueText(kWaveSplitKeyHighId, {ushort(split)}, 0).toInt()});
        return ranges;
    }
};

// The window as the split editor holds it: a detached child of a bare owner.
struct WaveSplitOwnerHost
{
    // The order of these members matters: the window is built with the owner's address, so the
    // owner must come first, and the container outlives both.
    PsDataContainer container{PS::Split};
    tedtest::OwnerTestEditor owner{PS::Split};
    // A raw pointer because the owner, as the Qt parent, deletes the window; the host must not
    // delete it as well.
    WaveSplitEditorWidget *window = new WaveSplitEditorWidget(&owner);

    explicit WaveSplitOwnerHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::fillWithDefaultsBut(container, values);
        // The owner has to know the window before it is driven, because tests then load only the
        // owner and expect the window to follow.
        owner.addWindowOnSetup(window);
        tedtest::driveAsFrame(owner, container);
    }
};

// Takes a unit's position on the page, 0 to 3, not a split number. The same fader stands for
// another split once the page changes.
SimpleFader *waveSplitHighFader(const WaveSplitEditorWidget &window, int unit)
{
    return window.units().at(unit)->findChild<SimpleFader *>(QStringLiteral("keyRangeHigh"));
}

// Reads the text in the fader's line edit rather than its value, so the tests check what a user
// sees.
QString waveSplitShown(SimpleFader *fader)
{
    return fader->findChild<QLineEdit *>()->text();
}

// The upper keys as the view holds them, which may lie above 127, unlike the stored ones.
QList<int> waveSplitViewKeys(const WaveSplitEditorWidget &window)
{
    return window.findChild<KeySplitView *>(QStringLiteral("keySplitView"))->keyHighs;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a test from the slot of
// the same name ending in _data. The rig and the list fixture are shared by all tests, while each
// test builds its own host.
class TestWaveSplitEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void forms_data();
    void forms();
    void faderRanges();
    void normalisation_data();
    void normalisation();
    void standalonePassWrites();
    void ownerLoadWritesNothing();
    void upperKeyEdit();
    void groupPasteRunsOnePass();
    void twoWindows();
    void pages();
    void blockCopyAndPaste();
    void unshowableWaveNumber();
    void openEditorNameAndGrab();

private:
    tedtest::InstrumentRig m_rig;
    timbretest::TimbreListFixture m_lists;
};

// A failed start ends this slot at once, and Qt Test then runs none of the tests.
void TestWaveSplitEditor::initTestCase()
{
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
    QVERIFY(m_lists.start());
}

// Stops the fixtures in the reverse of the order in which they were started.
void TestWaveSplitEditor::cleanupTestCase()
{
    m_lists.stop();
    m_rig.stop();
}

// Qt Test calls this before every data row as well as every plain test, so no row starts with the
// rig as an earlier one left it.
void TestWaveSplitEditor::init()
{
    QVERIFY(m_rig.reset());
}

void TestWaveSplitEditor::forms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside");
    const QString fader = QStringLiteral("kez::ted::gui::SimpleFader");
    const QString combo = QStringLiteral("kez::ted::gui::EditorPartsComboBox");
    // Each row gives an object name, its class, its text and the box that should enclose it; an
    // empty last column names no box. "Split 1" holds only while the window is on its first page.
    const QList<timbretest::FormRow> rows = {
        {"psNameLabel", timbretest::CaptionLabelClass, "Brass Split", ""},
        {"keySplitView", "kez::ted::gui::KeySplitView", "", ""},
        {"blockSelectComboBox", "QComboBox", "", ""},
        {"unitFrame", "QFrame", "", ""},
        {"rootGroupBox", timbretest::GroupBoxClass, "Split 1", "unitFrame"},
        {"keyRangeGroupBox", timbretest::GroupBoxClass, "Key Range", "rootGroupBox"},
        {"keyRangeHighLabel", timbretest::CaptionLabelClass, "~", "keyRangeGroupBox"},
        {"keyRangeHigh", fader, "", "keyRangeGroupBox"},
        {"waveGroupBox", timbretest::GroupBoxClass, "Wave", "rootGroupBox"},
        {"waveNumber", "kez::ted::gui::PsLookupComboBox", "", "waveGroupBox"},
        {"waveStartTypeLabel", timbretest::CaptionLabelClass, "Start", "waveGroupBox"},
        {"waveStartType", combo, "", "waveGroupBox"},
        {"waveLoopTypeLabel", timbretest::CaptionLabelClass, "Loop", "waveGroupBox"},
        {"waveLoopType", combo, "", "waveGroupBox"},
        {"tvfGroupBox", timbretest::GroupBoxClass, "TVF", "rootGroupBox"},
        {"freqOffsetLabel", timbretest::CaptionLabelClass, "Freq.Offset (Gain)", "tvfGroupBox"},
        {"freqOffset", fader, "", "tvfGroupBox"},
        {"tvfEnvTypeLabel", timbretest::CaptionLabelClass, "Env Type", "tvfGroupBox"},
        {"tvfEnvType", combo, "", "tvfGroupBox"},
        {"cutoffLabel", timbretest::CaptionLabelClass, "Cutoff", "tvfGroupBox"},
        {"cutoff", fader, "", "tvfGroupBox"},
        {"tvaGroupBox", timbretest::GroupBoxClass, "TVA", "rootGroupBox"},
        {"tvaOffsetLabel", timbretest::CaptionLabelClass, "Offset", "tvaGroupBox"},
        {"tvaOffset", fader, "", "tvaGroupBox"},
        {"tvaEnvTypeLabel", timbretest::CaptionLabelClass, "Env Type", "tvaGroupBox"},
        {"tvaEnvType", combo, "", "tvaGroupBox"},
    };
    for (const auto &[name, className, text, inside] : rows)
        QTest::newRow(qPrintable(name)) << name << className << text << inside;
}

// The window's form and the first unit's, as set up over a named set.
void TestWaveSplitEditor::forms()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);
    WaveSplitOwnerHost host;
    // The name is set before the load because the label takes its text during the load.
    host.container.setName(QStringLiteral("Brass Split"));
    host.owner.loadAllPartValues();
    // formMismatch returns a description of what differs, so an empty string means the widget
    // matches and a failure prints the reason.
    QCOMPARE(timbretest::formMismatch(*host.window, name, className, text, inside), QString());
}

// Ranges, display offsets and items of the unit's controls; the page box
// and the "~" label as the window shows them.
void TestWaveSplitEditor::faderRanges()
{
    WaveSplitRootHost host;
    WaveSplitUnitWidget *unit = host.window->units().at(0);
    const QList<std::tuple<QString, quint64, qint64>> faders = {
        {"keyRangeHigh", 127, 0}, {"freqOffset", 255, 128}, {"cutoff", 127, 64}, {"tvaOffset", 255, 128}};
    // Maximum and display offset are checked as pairs: the two offset faders run to 255 around
    // 128, cutoff runs to 127 around 64, and the key fader has no offset, so it shows the key
    // itself.
    for (const auto &[name, maximum, offset] : faders) {
        auto *fader = unit->findChild<SimpleFader *>(name);
        QCOMPARE(fader->maximum(), maximum);
        QCOMPARE(fader->displayOffset(), offset);
    }
    QCOMPARE(waveSplitShown(unit->findChild<SimpleFader *>(QStringLiteral("freqOffset"))), QStringLiteral("0"));
    for (const char *box : {"waveStartType", "tvfEnvType", "tvaEnvType"})
        QCOMPARE(qztest::comboItemTexts(unit->findChild<QComboBox *>(QLatin1String(box))), (QStringList{"0", "1", "2", "3"}));
    QCOMPARE(qztest::comboItemTexts(unit->findChild<QComboBox *>(QStringLiteral("waveLoopType"))), (QStringList{"0", "1"}));
    QCOMPARE(qztest::comboItemTexts(unit->findChild<QComboBox *>(QStringLiteral("waveNumber"))),
             tedtest::ListSettings::smallPresetNames(PS::WaveParam));
    auto *page = host.window->findChild<QComboBox *>(QStringLiteral("blockSelectComboBox"));
    QCOMPARE(qztest::comboItemTexts(page),
             (QStringList{"WaveSplit 1-4", "WaveSplit 5-8", "WaveSplit 9-12", "WaveSplit 13-16"}));
    QCOMPARE(page->minimumWidth(), 150);
    const QFont tilde = unit->findChild<QLabel *>(QStringLiteral("keyRangeHighLabel"))->font();
    QCOMPARE(tilde.family(), QStringLiteral("Arial"));
    QCOMPARE(tilde.pointSize(), 14);
    auto *frame = host.window->findChild<QFrame *>(QStringLiteral("unitFrame"));
    QCOMPARE(frame->frameShape(), QFrame::Box);
    QCOMPARE(frame->frameShadow(), QFrame::Sunken);
    QCOMPARE(host.container.values().size(), 302);
}

void TestWaveSplitEditor::normalisation_data()
{
    QTest::addColumn<QStringList>("highs");
    QTest::addColumn<QList<int>>("view");
    // With every upper key at 127 the view climbs from 127 for split 1 to 141 for split 15, and
    // split 16 is set back to 127.
    QTest::newRow("all default") << QStringList() << waveSplitViewAfter({127});
    // The 5 is not above the 10 before it and is raised to 11; the 20 is already above 11 and
    // stays. Only keys that break the rising order move.
    QTest::newRow("10, 5, 20") << QStringList{"10", "5", "20"} << waveSplitViewAfter({10, 11, 20});
    QTest::newRow("40, 40") << QStringList{"40", "40"} << waveSplitViewAfter({40, 41});
    // A text that is no number counts as key 0, so split 1 covers key 0 alone and split 2 starts
    // at 1.
    QTest::newRow("no number") << QStringList{"x"} << waveSplitViewAfter({0});
    // These two rows use numbers beyond the signed 32-bit range, which must end as 127 and not
    // wrap to a negative key. In the second, the 20 after the limited 127 is raised to 128 in the
    // view and stored as 127.
    QTest::newRow("2^32 - 1") << QStringList{"4294967295"} << waveSplitViewAfter({127});
    QTest::newRow("2^31") << QStringList{"10", "2147483648", "20"} << waveSplitViewAfter({10, 127});
    // The later split gives way: 60 stays, 50 becomes 61, and 70 is still high enough to stay.
    QTest::newRow("split 3 above split 4")
            << QStringList{"10", "20", "60", "50", "70"} << waveSplitViewAfter({10, 20, 60, 61, 70});
    QTest::newRow("split 16 not at the top")
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 127};
}

// A standalone pass stores ranges that tile the keyboard; the view draws the
// list before the limiting to 127.
void TestWaveSplitEditor::normalisation()
{
    QFETCH(QStringList, highs);
    QFETCH(QList<int>, view);
    WaveSplitRootHost host(waveSplitHighs(highs));
    host.window->loadAllPartValues();
    // The view and the store are checked apart because they differ above 127: where the view holds
    // 128, the set holds 127.
    QCOMPARE(waveSplitViewKeys(*host.window), view);
    QCOMPARE(host.storedRanges(), waveSplitRangesOf(view));
}

void TestWaveSplitEditor::standalonePassWrites()
{
    WaveSplitRootHost host(waveSplitHighs({"10", "5"}));
    const QList<int> view = waveSplitViewAfter({10, 11});
    // The snapshot must be taken before the load, since the expected messages are the differences
    // between it and the normalised ranges.
    const PsDataContainer::ValueMap before = host.container.values();
    const tedtest::StepEffects pass = m_rig.effectsOf(*host.window, [&] { host.window->loadAllPartValues(); });
    const QList<QByteArray> moved = waveSplitPassMessages(before, waveSplitRangesOf(view));
    QCOMPARE(pass.heard, moved);
    // Keeps the comparison above from passing on two empty lists, and shows that unchanged keys
    // stay silent: 16 splits with two keys each would give 32 messages, and split 1's upper key of
    // 10 does not move.
    QVERIFY(!moved.isEmpty() && moved.size() < 32);
    QVERIFY(pass.changedPaths.contains(waveSplitPath(kWaveSplitKeyHighId, 1)));
    // Keys moved by a load are not an edit by the user, so they leave nothing to undo.
    QCOMPARE(pass.undoSteps, 0);
    QCOMPARE(waveSplitShown(waveSplitHighFader(*host.window, 1)), QStringLiteral("11"));
}

// Inside the owner's load the pass stores and sends nothing: the faders show
// the stored keys and the view the list normalised from them.
void TestWaveSplitEditor::ownerLoadWritesNothing()
{
    WaveSplitOwnerHost host(waveSplitHighs({"10", "5"}));
    // The load goes through the owner, not the window. That is the one difference from
    // standalonePassWrites, which starts from the same two keys and does write.
    const tedtest::StepEffects load = m_rig.effectsOf(host.owner, [&] { host.owner.loadAllPartValues(); });
    QVERIFY(load.none());
    QCOMPARE(waveSplitShown(waveSplitHighFader(*host.window, 0)), QStringLiteral("10"));
    QCOMPARE(waveSplitShown(waveSplitHighFader(*host.window, 1)), QStringLiteral("5"));
    QCOMPARE(waveSplitViewKeys(*host.window), waveSplitViewAfter({10, 11}));
    QVERIFY(!host.window->isVisible());
}

// An edit of an upper key is heard once, then the keys the pass moves: split
// 3's two keys and split 4's lower key; it is one undo step and every fader
// shows the normalised keys.
void TestWaveSplitEditor::upperKeyEdit()
{
    WaveSplitRootHost host(waveSplitHighs({"10", "20", "30", "40"}));
    // This first pass settles the keys as 0-10, 11-20, 21-30 and 31-40, so the messages measured
    // next come from the edit alone.
    host.window->loadAllPartValues();
    const tedtest::StepEffects edit = m_rig.effectsOf(*host.window, [&] {
        tedtest::typeIntoFader(waveSplitHighFader(*host.window, 1), QStringLiteral("35"));
    });
    const QList<int> view = waveSplitViewAfter({10, 35, 36, 40});
    // Typing 35 for split 2 pushes split 3 from 21-30 to 36-36, as its 30 is no longer above 35.
    // Split 4 then starts at 37 but keeps its 40, so split 5 still starts at 41 and the messages
    // end there.
    QCOMPARE(edit.heard, (QList<QByteArray>{qztest::parameterMessage(PS::Split, kWaveSplitKeyHighId, {1}, 0, 35),
                                            qztest::parameterMessage(PS::Split, kWaveSplitKeyLowId, {2}, 0, 36),
                                            qztest::parameterMessage(PS::Split, kWaveSplitKeyHighId, {2}, 0, 36),
                                            qztest::parameterMessage(PS::Split, kWaveSplitKeyLowId, {3}, 0, 37)}));
    QCOMPARE(edit.undoSteps, 1);
    QCOMPARE(host.storedRanges(), waveSplitRangesOf(view));
    const QStringList shown = {"10", "35", "36", "40"};
    for (int unit = 0; unit < WaveSplitEditorWidget::UnitCount; ++unit)
        QCOMPARE(waveSplitShown(waveSplitHighFader(*host.window, unit)), shown.at(unit));
    QCOMPARE(waveSplitViewKeys(*host.window), view);
}

// The many key writes of a group paste, and of its undo, are each heard once
// and followed by a single pass, which sends the keys it moves.
void TestWaveSplitEditor::groupPasteRunsOnePass()
{
    WaveSplitOwnerHost host(waveSplitHighs({"10", "20", "30", "40"}));
    // Called on the window, not the owner, so that the pass stores its result. The keys copied
    // below therefore tile the keyboard already.
    host.window->loadAllPartValues();
    host.owner.addCopyAndPasteGroup(&host.owner, QStringLiteral("All Split"), QStringLiteral("SPLIT_WAVE_SPLITS_KEY_"));
    QAction *copy = tedtest::actionWithText(host.owner.actions(), QStringLiteral("Copy All Split"));
    QAction *paste = tedtest::actionWithText(host.owner.actions(), QStringLiteral("Paste All Split"));
    QVERIFY(copy && paste);
    copy->trigger();
    // Puts 50 to 53 in the first four upper keys but leaves the old lower keys 0, 11, 21 and 31.
    // The owner's load writes nothing, so this uneven state remains, and it is what the undo has
    // to bring back.
    PsDataContainer::ValueMap other = host.container.values();
    for (int split = 0; split < 4; ++split)
        other.insert(waveSplitPath(kWaveSplitKeyHighId, split), QString::number(50 + split));
    host.container.setValues(other);
    host.owner.loadAllPartValues();
    const PsDataContainer::ValueMap beforePaste = host.container.values();

    const QList<int> view = waveSplitViewAfter({10, 20, 30, 40});
    const tedtest::StepEffects pasted = m_rig.effectsOf(host.owner, [&] { paste->trigger(); });
    QCOMPARE(pasted.undoSteps, 1);
    // The pasted keys tile the keyboard already: the pass sends none.
    QCOMPARE(pasted.heard.size(), 32);
    QCOMPARE(WaveSplitRootHost::waveSplitStoredRanges(host.container), waveSplitRangesOf(view));

    const tedtest::StepEffects undone = m_rig.effectsOf(host.owner, [&] { host.owner.undoCurrentData(); });
    const QList<int> before = waveSplitViewAfter({50, 51, 52, 53});
    const QList<QByteArray> moved = waveSplitPassMessages(beforePaste, waveSplitRangesOf(before));
    QVERIFY(!moved.isEmpty());
    // The first 32 messages are the undo putting the old keys back; the rest belong to the pass.
    // With upper keys 50 to 53 restored, the lower keys of splits 2 to 5 move from 11, 21, 31 and
    // 41 to 51, 52, 53 and 54, which makes four messages.
    QCOMPARE(undone.heard.mid(32), moved);
    QCOMPARE(WaveSplitRootHost::waveSplitStoredRanges(host.container), waveSplitRangesOf(before));
}

// Each window guards its own pass: a key written into the second set while
// the first window's pass runs is normalised at once.
void TestWaveSplitEditor::twoWindows()
{
    WaveSplitRootHost first(waveSplitHighs({"10", "20"}));
    WaveSplitRootHost second(waveSplitHighs({"30", "40"}));
    first.window->loadAllPartValues();
    second.window->loadAllPartValues();
    bool written = false;
    connect(&first.container, qOverload<>(&PsDataContainer::changed), this, [&] {
        // The first container changes several times during one edit. The flag lets only the first
        // change write into the second set, and it is raised before the write.
        if (written)
            return;
        written = true;
        second.container.setValueText(QStringLiteral("5"), kWaveSplitKeyHighId, {1}, 0, true);
    });
    tedtest::typeIntoFader(waveSplitHighFader(*first.window, 0), QStringLiteral("15"));
    QVERIFY(written);
    // The 5 is not above split 1's 30 and is raised to 31, which is also the split's lower key.
    // Were the guard shared by both windows, the second would skip its pass and the 5 would stay.
    QCOMPARE(second.container.valueText(kWaveSplitKeyHighId, {1}, 0), QStringLiteral("31"));
    QCOMPARE(second.container.valueText(kWaveSplitKeyLowId, {1}, 0), QStringLiteral("31"));
    QCOMPARE(waveSplitViewKeys(*second.window), waveSplitViewAfter({30, 31}));
    // The first window's own pass still finishes: with 15 typed for split 1, split 2 moves its
    // lower key from 11 to 16.
    QCOMPARE(first.container.valueText(kWaveSplitKeyLowId, {1}, 0), QStringLiteral("16"));
}

void TestWaveSplitEditor::pages()
{
    WaveSplitRootHost host(waveSplitHighs({"10", "20"}));
    host.window->loadAllPartValues();
    auto *page = host.window->findChild<QComboBox *>(QStringLiteral("blockSelectComboBox"));
    QCOMPARE(host.window->windowTitle(), QStringLiteral("WaveSplitEditor"));
    // Changing the page refills every control from the set, and none of that may count as an edit:
    // no message, no stored change, no undo step.
    const tedtest::StepEffects paged = m_rig.effectsOf(*host.window, [&] { page->setCurrentIndex(1); });
    QVERIFY(paged.none());
    for (int unit = 0; unit < WaveSplitEditorWidget::UnitCount; ++unit) {
        WaveSplitUnitWidget *shown = host.window->units().at(unit);
        // The four unit widgets are reused, so on the second page units 0 to 3 stand for splits 4
        // to 7. Title, split index, the block of every part and the action texts must all follow.
        const int split = 4 + unit;
        QCOMPARE(shown->findChild<QGroupBox *>(QStringLiteral("rootGroupBox"))->title(),
                 QStringLiteral("Split %1").arg(split + 1));
        QCOMPARE(shown->splitIndex(), split);
        for (EditorPartsMixin *part : shown->parts())
            QCOMPARE(part->psBlock(), (kez::dman::sysex::BlockNumber{ushort(split)}));
        QVERIFY(tedtest::actionWithText(shown->actions(), QStringLiteral("Copy WaveSplit %1 (except KeyRange)").arg(split + 1)));
        QVERIFY(tedtest::actionWithText(shown->actions(), QStringLiteral("Paste WaveSplit %1 (except KeyRange)").arg(split + 1)));
        QVERIFY(waveSplitHighFader(*host.window, unit)->isEnabled());
    }
    const tedtest::StepEffects last = m_rig.effectsOf(*host.window, [&] { page->setCurrentIndex(3); });
    QVERIFY(last.none());
    // On the last page the fourth unit is split 16, whose upper key is fixed at 127 and cannot be
    // edited. The earlier check on page two shows that the same fader is enabled for other splits.
    QVERIFY(!waveSplitHighFader(*host.window, 3)->isEnabled());
    QVERIFY(waveSplitHighFader(*host.window, 2)->isEnabled());
    QCOMPARE(waveSplitShown(waveSplitHighFader(*host.window, 3)), QStringLiteral("127"));
}

// A block copied on split 3 and pasted on split 7 gives split 7 the eight
// other items and leaves both its keys, which are not sent; one undo step.
void TestWaveSplitEditor::blockCopyAndPaste()
{
    const QStringList ids = {"20", "21", "22", "23", "24", "25", "26", "27"};
    const QStringList texts = {"2", "100", "70", "90", "1", "2", "3", "1"};
    // The keys rise already, so the pass during the load leaves them as they are and split 7
    // covers 61 to 70, the range the paste has to keep.
    PsDataContainer::ValueMap values = waveSplitHighs({"10", "20", "30", "40", "50", "60", "70", "80"});
    for (int i = 0; i < ids.size(); ++i)
        values.insert(waveSplitPath(ids.at(i).toInt(), 2), texts.at(i));
    WaveSplitRootHost host(values);
    host.window->loadAllPartValues();
    // The same widget serves as source and target: it is split 3 on the first page and split 7 on
    // the second. Its actions are looked up again after the page change because their texts carry
    // the split number.
    WaveSplitUnitWidget *unit = host.window->units().at(2);
    tedtest::actionWithText(unit->actions(), QStringLiteral("Copy WaveSplit 3 (except KeyRange)"))->trigger();
    host.window->findChild<QComboBox *>(QStringLiteral("blockSelectComboBox"))->setCurrentIndex(1);

    const tedtest::StepEffects pasted = m_rig.effectsOf(*host.window, [&] {
        tedtest::actionWithText(unit->actions(), QStringLiteral("Paste WaveSplit 7 (except KeyRange)"))->trigger();
    });
    QStringList changed;
    for (int i = 0; i < ids.size(); ++i)
        changed << waveSplitPath(ids.at(i).toInt(), 6);
    // The expected paths are built in id order and sorted to match the order of changedPaths.
    changed.sort();
    QCOMPARE(pasted.changedPaths, changed);
    QCOMPARE(pasted.undoSteps, 1);
    QCOMPARE(pasted.heard.size(), 8);
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(host.container.valueText(ids.at(i).toInt(), {6}, 0), texts.at(i));
    QCOMPARE(host.container.valueText(kWaveSplitKeyLowId, {6}, 0), QStringLiteral("61"));
    QCOMPARE(host.container.valueText(kWaveSplitKeyHighId, {6}, 0), QStringLiteral("70"));
    // The pasted number 2 shows as 003 because the numbers count from 0 and the names from 1.
    QCOMPARE(unit->findChild<PsLookupComboBox *>(QStringLiteral("waveNumber"))->currentText(),
             QStringLiteral("WaveParam 003"));
}

// A wave number the list cannot show is reported; the stored text is kept.
void TestWaveSplitEditor::unshowableWaveNumber()
{
    WaveSplitRootHost host;
    PsDataContainer::ValueMap values = host.container.values();
    values.insert(waveSplitPath(20, 0), QStringLiteral("50"));
    host.container.setValues(values);
    // Must stand before the load. It keeps the expected message out of the failures and also makes
    // the test fail if the message never comes. The doubled backslashes make the bar a literal
    // character in the pattern.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("0\\|SPLIT_WAVE_SPLITS_WAVE_NUMBER.*Failed to Set Value")));
    host.window->loadAllPartValues();
    QCOMPARE(host.container.valueText(20, {0}, 0), QStringLiteral("50"));
}

// "Open Editor" on a wave box reaches the owner; the name label follows the
// set; the window is grabbed on its first and last pages.
void TestWaveSplitEditor::openEditorNameAndGrab()
{
    // Fifteen rising keys; split 16 is left at its default of 127. The pass has no upper key to
    // move, so the grabs show these keys.
    PsDataContainer::ValueMap values =
            waveSplitHighs({"11", "23", "35", "47", "55", "59", "64", "71", "76", "83", "88", "95", "100", "108", "115"});
    for (int split = 0; split < 16; ++split)
        values.insert(waveSplitPath(20, split), QString::number(split % 3));
    WaveSplitOwnerHost host(values);
    host.container.setName(QStringLiteral("Strings Split"));
    host.owner.loadAllPartValues();
    auto *label = host.window->findChild<QLabel *>(QStringLiteral("psNameLabel"));
    QCOMPARE(label->text(), QStringLiteral("Strings Split"));
    host.container.setName(QStringLiteral("Brass Split"));
    host.owner.loadAllPartValues();
    QCOMPARE(label->text(), QStringLiteral("Brass Split"));

    // The spy has to exist before the action is triggered. The signal carries the type of the
    // editor asked for and the name of the entry: the second unit holds number 1, so the name is
    // "WaveParam 002".
    QSignalSpy asked(&host.owner, &EditorWidgetBase::otherEditorRequired);
    auto *box = host.window->units().at(1)->findChild<PsLookupComboBox *>(QStringLiteral("waveNumber"));
    box->openEditorAction()->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toInt(), int(PS::WaveParam));
    QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("WaveParam 002"));

    // Loads the window outside the owner's load, so this pass stores the normalised lower keys
    // before the window is shown and grabbed.
    host.window->loadAllPartValues();
    host.window->show();
    // Waits until the window is really on screen, since a grab taken earlier could catch it before
    // it is laid out.
    QVERIFY(QTest::qWaitForWindowExposed(host.window));
    QVERIFY(!tedtest::saveGrab(*host.window, QStringLiteral("wavespliteditor-first")).isEmpty());
    host.window->findChild<QComboBox *>(QStringLiteral("blockSelectComboBox"))->setCurrentIndex(3);
    QVERIFY(!tedtest::saveGrab(*host.window, QStringLiteral("wavespliteditor-last")).isEmpty());
}

// Supplies main() with the application object the widgets need. As the class with Q_OBJECT is
// defined in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(TestWaveSplitEditor)
#include "tst_wavespliteditor.moc"
