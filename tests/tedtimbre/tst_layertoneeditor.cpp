/*
 * Drives the layer-tone editor's real controls and checks what each step changes in the container,
 * what the virtual instrument hears and how many undo steps are recorded. The behaviour tests
 * build a LayerToneHost, which fills a container, connects an editor to it and loads the controls;
 * the action under test then runs inside m_rig.effectsOf, whose result is compared. The rig and
 * the list fixture are shared by the whole run and brought back to a known state around each test
 * row. The form tests need no host and check the bare forms after setupUi. The _data slots hold
 * the rows for the tests named like them.
 */
#include "comboitems.h"
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editortesthost.h"
#include "formcontract.h"
#include "layertoneeditorwidget.h"
#include "layertoneoscunitwidget.h"
#include "lookupcombobox.h"
#include "notenames.h"
#include "partssynchronizer.h"
#include "psitemstringtable.h"
#include "pslookupcombobox.h"
#include "timbrelistfixture.h"
#include "ui_layertoneeditorwidget.h"
#include "ui_layertoneoscunitwidget.h"
#include "writeblockscope.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::LayerToneEditorWidget;
using kez::ted::gui::LayerToneOscUnitWidget;
using kez::ted::gui::LookupComboBox;
using kez::ted::gui::PsLookupComboBox;

namespace {

// Parameter ids of a layer tone the tests name.
enum LayerToneTestId : int {
    // Ids 0 to 18 exist once per layer and are addressed with a block. Id 19 and ids 21 to 34
    // belong to the whole tone and have no block. Id 20 has no block either, but one element for
    // each pair of layers.
    kLayerToneOnId = 0,
    kLayerToneSplitId = 1,
    kLayerToneSplitUiId = 2,
    kLayerTonePanId = 3,
    kLayerToneCentId = 5,
    kLayerToneKeyLowId = 15,
    kLayerToneKeyHighId = 16,
    kLayerToneVelocityLowId = 17,
    kLayerToneVelocityHighId = 18,
    kLayerToneDetuneId = 19,
    kLayerTonePitchLockId = 20,
    kLayerToneVibRateId = 22,
};

// A negative block means the tone level and gives a key without a block index. The element picks
// one of several values under the same id: id 20 with block -1 and element 1 is
// "|LAYERTONE_PITCH_LOCK|1", the lock shared by layers 2 and 3.
QString layerTonePath(int id, int block = -1, int element = 0)
{
    return block < 0 ? PsDataContainer::makeKey(PS::LayerTone, uint(id), {}, uint(element))
                     : PsDataContainer::makeKey(PS::LayerTone, uint(id), {ushort(block)}, uint(element));
}

// Follows the block rule of layerTonePath but fixes the element at 0, so it cannot describe the
// pitch lock of the second or third pair. The value is the integer the stored text reads as, so
// the lowest fine tune goes in as 65024 and not as -512.
QByteArray layerToneMessage(int id, int block, int value)
{
    return block < 0 ? tedtest::parameterMessage(PS::LayerTone, id, {}, 0, value)
                     : tedtest::parameterMessage(PS::LayerTone, id, {ushort(block)}, 0, value);
}

// What the instrument hears of a range pick: the edited bound, then the
// other bound when it moved.
QList<QByteArray> layerToneRangeMessages(int lowId, int highId, int block, bool lowEdited, const QPair<int, int> &before,
                                         const QPair<int, int> &kept)
{
    // The edited bound is listed without a look at its old value, which holds because the rows
    // using this helper all change it. With bounds 10 and 0, a low pick that ends as 0 and 1 gives
    // the low message with 0, then the high message with 1.
    QList<QByteArray> heard = {lowEdited ? layerToneMessage(lowId, block, kept.first)
                                         : layerToneMessage(highId, block, kept.second)};
    // The other bound is expected only when it was pushed. From 10 and 60, a low pick of 70 is
    // kept as 59 while 60 stays, so a single message is due.
    if (lowEdited && kept.second != before.second)
        heard << layerToneMessage(highId, block, kept.second);
    if (!lowEdited && kept.first != before.first)
        heard << layerToneMessage(lowId, block, kept.first);
    return heard;
}

// The layer-tone editor over a whole set at its defaults but for the given
// values, driven and loaded as a frame does.
struct LayerToneHost
{
    // Declared before the editor and therefore destroyed after it, so the container still exists
    // while the editor is torn down.
    PsDataContainer container{PS::LayerTone};
    std::unique_ptr<LayerToneEditorWidget> editor = std::make_unique<LayerToneEditorWidget>();

    explicit LayerToneHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        // The defaults are written in the value texts of the lists as they are now.
        editor->registerItemStrings();
        tedtest::fillWithDefaults(container, values);
        // The container is complete before the editor is connected to it. Only the load that
        // follows moves the controls to the stored values, and checks of a starting position, such
        // as 306 for a stored fine tune of 100, depend on it.
        tedtest::driveAsFrame(*editor, container);
        editor->loadAllPartValues();
    }
    // An index outside the list gives null, and control calls findChild on the result without a
    // check, so callers must stay within 0 to OscCount - 1.
    LayerToneOscUnitWidget *unit(int index) const { return editor->oscUnits().value(index); }
    // Searches below a single unit, because all six units use the same object names. The name must
    // match the form and T must be the widget's class or a base of it; otherwise the result is
    // null.
    template <typename T>
    T *control(int index, const char *name) const { return unit(index)->findChild<T *>(QLatin1String(name)); }
    EditorPartsDial2 *dial(int index, const char *name) const { return control<EditorPartsDial2>(index, name); }
    QString stored(int id, int block = -1, int element = 0) const
    {
        return container.valueText(layerTonePath(id, block, element));
    }
    // Compares as a number, which hides how the text is written. That is why ranges also looks at
    // stored to rule out an empty text.
    int storedValue(int id, int block = -1) const { return container.value(layerTonePath(id, block)); }
    // Keeps the order of parts(), since registration compares the lists entry by entry. A part
    // registered twice would appear twice here.
    QStringList registeredPaths(const kez::ted::gui::EditorWidgetBase &owner) const
    {
        QStringList paths;
        for (auto *part : owner.parts())
            paths << owner.partsKey(part->widget());
        return paths;
    }
};

// The ids every layer registers at its own block, in order.
const QList<int> &layerToneUnitIds()
{
    // The order is that of registration, not of the numbers, so sorting the list would break the
    // comparison. Id 2, the UI split number, is absent because the units register no control for
    // it, although copy and paste carries it along.
    static const QList<int> ids = {4, 5, 0, 1, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    return ids;
}

} // namespace

// The layer-tone editor and its six layers against the virtual instrument:
// layout, converted fine tune, ordered ranges, copy and paste, linked
// layers, texts and forms.
class TestLayerToneEditor : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name. initTestCase and cleanupTestCase run once around the
    // whole run, init and cleanup around every test row, and the others run as tests in the order
    // declared here. Renaming a test means renaming its _data slot too, or it loses its rows.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void layout();
    void registration();
    void fineTuneStore_data();
    void fineTuneStore();
    void fineTuneLoad_data();
    void fineTuneLoad();
    void ranges_data();
    void ranges();
    void rangeDefaults_data();
    void rangeDefaults();
    void layerCopyAndPaste();
    void allLayertoneCopy();
    void linkedLayers();
    void texts();
    void unreadableLists();
    void openEditor();
    void editorForm_data();
    void editorForm();
    void unitForm_data();
    void unitForm();
    void formSetup();
    void grabs();

private:
    // One instrument serves the whole run. What a test sends would reach the next one if init did
    // not reset it.
    tedtest::InstrumentRig m_rig;
    timbretest::TimbreListFixture m_lists;
};

void TestLayerToneEditor::initTestCase()
{
    // When a check fails in initTestCase, Qt Test runs none of the test functions, so the tests
    // may take a started rig and started lists for granted.
    QVERIFY(m_rig.start());
    QVERIFY(m_lists.start());
}

void TestLayerToneEditor::cleanupTestCase()
{
    // Stopped in the reverse of the order in which initTestCase started them.
    m_lists.stop();
    m_rig.stop();
}

void TestLayerToneEditor::init()
{
    // Runs before each data row, not just before each test function. If the reset fails, Qt Test
    // skips that row instead of running it against leftover state.
    QVERIFY(m_rig.reset());
    m_lists.useBuiltInLists();
}

void TestLayerToneEditor::cleanup()
{
    // Qt Test calls this after a failed row as well, so the lists that unreadableLists takes away
    // come back for the tests that follow it.
    QVERIFY(m_lists.restore());
}

// Six units titled and placed two rows of three, all shown without the
// scroll area; the pitch locks on the second layer of each pair; the coarse
// tune's reach.
void TestLayerToneEditor::layout()
{
    LayerToneHost host;
    QCOMPARE(host.editor->psCategory(), PS::LayerTone);
    QCOMPARE(host.editor->oscUnits().size(), LayerToneEditorWidget::OscCount);
    auto *oscillators = host.editor->findChild<QWidget *>(QStringLiteral("oscillators"));
    auto *grid = qobject_cast<QGridLayout *>(oscillators->layout());
    QVERIFY(grid);
    QVERIFY(host.editor->findChild<QGroupBox *>(QStringLiteral("oscillatorsGroupBox"))->isAncestorOf(oscillators));
    // The form puts the oscillators panel inside the scroll area, yet here the scroll area is
    // hidden while the panel is visible. A child of a hidden widget would not be visible, so the
    // editor must have taken the panel out. isVisibleTo answers this without the editor being on
    // screen.
    QVERIFY(!host.editor->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->isVisibleTo(host.editor.get()));
    QVERIFY(oscillators->isVisibleTo(host.editor.get()));
    for (int index = 0; index < LayerToneEditorWidget::OscCount; ++index) {
        LayerToneOscUnitWidget *unit = host.unit(index);
        QCOMPARE(unit->oscIndex(), index);
        QCOMPARE(unit->psCategory(), PS::LayerTone);
        QCOMPARE(unit->layerToneEditor(), host.editor.get());
        QCOMPARE(unit->findChild<QGroupBox *>(QStringLiteral("oscBase"))->title(), QStringLiteral("Osc %1").arg(index + 1));
        QCOMPARE(unit->oscWidget(), unit->findChild<QWidget *>(QStringLiteral("oscWidget")));
        QVERIFY(unit->isVisibleTo(host.editor.get()));
        int row = -1;
        int column = -1;
        int rowSpan = 0;
        int columnSpan = 0;
        // Index 4, for example, must be found in row 1 and column 1, since 4 / 3 is 1 and 4 % 3 is
        // 1.
        grid->getItemPosition(grid->indexOf(unit), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, index / 3);
        QCOMPARE(column, index % 3);

        auto *lock = host.control<QWidget>(index, "pitchLock");
        // Two neighbouring layers share one lock and only the odd one shows and registers it.
        // Layer 3 has element 3 / 2 = 1; layer 2 must not register a path for it, or the same
        // value would have two controls.
        const bool odd = index % 2 == 1;
        QCOMPARE(host.control<QWidget>(index, "pitchLockBase")->isVisibleTo(unit), odd);
        const QStringList paths = host.registeredPaths(*unit);
        if (odd)
            QCOMPARE(unit->partsKey(lock), QStringLiteral("|LAYERTONE_PITCH_LOCK|%1").arg(index / 2));
        QCOMPARE(paths.contains(QStringLiteral("|LAYERTONE_PITCH_LOCK|%1").arg(index / 2)), odd);
        QCOMPARE(paths.filter(QStringLiteral("PITCH_LOCK")).size(), odd ? 1 : 0);

        EditorPartsDial2 *coarse = host.dial(index, "pitchKey");
        // The dial works in raw values and shows them less its display offset. The offset that
        // satisfies both checks below is 64: 40 - 64 is -24 and 88 - 64 is 24.
        QCOMPARE(coarse->minimum(), 40);
        QCOMPARE(coarse->maximum(), 88);
        QCOMPARE(coarse->minimum() - coarse->displayOffset(), -24);
        QCOMPARE(coarse->maximum() - coarse->displayOffset(), 24);
    }
}

// The exact paths of the editor and of each layer, in registration order.
void TestLayerToneEditor::registration()
{
    LayerToneHost host;
    QStringList toneLevel;
    // This gives 14 paths, and detune follows as the fifteenth although its id is lower. Comparing
    // the whole list catches a missing part, an extra part and a changed order alike.
    for (int id = 21; id <= 34; ++id)
        toneLevel << layerTonePath(id);
    toneLevel << layerTonePath(kLayerToneDetuneId);
    QCOMPARE(host.registeredPaths(*host.editor), toneLevel);
    for (int index = 0; index < LayerToneEditorWidget::OscCount; ++index) {
        QStringList expected;
        for (int id : layerToneUnitIds())
            expected << layerTonePath(id, index);
        // Layer 3 is expected to have its 18 paths at block 3 and then the lock at element 1,
        // which carries no block.
        if (index % 2 == 1)
            expected << layerTonePath(kLayerTonePitchLockId, -1, index / 2);
        QCOMPARE(host.registeredPaths(*host.unit(index)), expected);
    }
}

void TestLayerToneEditor::fineTuneStore_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    // One step of the dial is worth 2 around the centre at 256, so position 510 means (510 - 256)
    // * 2 = 508. Position 0 means -512 and is stored as an unsigned 16-bit number, 65536 - 512 =
    // 65024. The top is a case of its own: the same sum would give 510 for 511, but 512 is
    // expected, which makes the range reach as far up as down.
    QTest::newRow("bottom") << 0 << "65024";
    QTest::newRow("centre") << 256 << "0";
    QTest::newRow("below top") << 510 << "508";
    QTest::newRow("top") << 511 << "512";
}

// A fine-tune position is stored, heard and recorded as the value it means;
// undo brings back the stored text and its position.
void TestLayerToneEditor::fineTuneStore()
{
    QFETCH(int, position);
    QFETCH(QString, text);
    // Starts from 100, which shows at 256 + 100 / 2 = 306. No row picks 306, so each row is a real
    // change and must give exactly one undo step.
    LayerToneHost host({{layerTonePath(kLayerToneCentId, 3), QStringLiteral("100")}});
    EditorPartsDial2 *fine = host.dial(3, "pitchCent");
    QCOMPARE(fine->minimum(), 0);
    QCOMPARE(fine->maximum(), 511);
    QCOMPARE(fine->displayOffset(), 256);
    QCOMPARE(fine->value(), 306);
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { fine->setValue(position); });
    QCOMPARE(effects.changedPaths, QStringList{layerTonePath(kLayerToneCentId, 3)});
    QCOMPARE(host.stored(kLayerToneCentId, 3), text);
    // The message carries the converted value, not the dial position: the bottom row must be heard
    // as 65024 and not as 0.
    QCOMPARE(effects.heard, QList<QByteArray>{layerToneMessage(kLayerToneCentId, 3, text.toInt())});
    QCOMPARE(effects.undoSteps, 1);

    host.editor->undoCurrentData();
    QCOMPARE(host.stored(kLayerToneCentId, 3), QStringLiteral("100"));
    QCOMPARE(fine->value(), 306);
}

void TestLayerToneEditor::fineTuneLoad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    // Loading halves the value, drops the remainder, adds 256 and keeps the result within 0 to
    // 511. So 1 shows at 256 like 0, 510 shows at 256 + 255 = 511, and 512 would come to 512 and
    // is held at 511. Texts from 32768 up stand for negative numbers: 65023 is -513 and ends at
    // the bottom.
    QTest::newRow("-512") << "65024" << 0;
    QTest::newRow("zero") << "0" << 256;
    QTest::newRow("one") << "1" << 256;
    QTest::newRow("508") << "508" << 510;
    QTest::newRow("510") << "510" << 511;
    QTest::newRow("512") << "512" << 511;
    QTest::newRow("-513") << "65023" << 0;
    QTest::newRow("most negative") << "32768" << 0;
    // A text that does not read as an unsigned number shows at the centre. That includes "-5":
    // negative values are stored in their 16-bit form, so the sign is not accepted and the dial
    // does not move below 256.
    QTest::newRow("no number") << "abc" << 256;
    QTest::newRow("negative text") << "-5" << 256;
}

// A stored fine tune shows at its position; nothing is stored, heard or recorded.
void TestLayerToneEditor::fineTuneLoad()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    LayerToneHost host;
    EditorPartsDial2 *fine = host.dial(1, "pitchCent");
    {
        // Moved without an edit, so that the load must move it back.
        kez::ted::gui::WriteBlockScope unstored(&host.container);
        // The ternary makes sure that the dial is not already at the expected position. Without
        // this move, a row whose position the default already shows would pass even if the load
        // did nothing.
        fine->setValue(position == 100 ? 101 : 100);
    }
    // The text goes straight into the container, outside the measured step. Only the load is
    // measured, so none() speaks for the load alone.
    host.container.setValueText(layerTonePath(kLayerToneCentId, 1), text);
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { host.unit(1)->loadAllPartValues(); });
    QCOMPARE(fine->value(), position);
    QVERIFY(effects.none());
}

void TestLayerToneEditor::ranges_data()
{
    QTest::addColumn<bool>("keys");
    QTest::addColumn<bool>("lowEdited");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("pick");
    QTest::addColumn<int>("keptLow");
    QTest::addColumn<int>("keptHigh");
    // Key and velocity bounds must obey the same rule, so both get the same eight rows. The kind
    // in the row name tells the two sets apart in the output.
    for (const bool keys : {true, false}) {
        const char *kind = keys ? "keys" : "velocity";
        QTest::addRow("%s: low in order", kind) << keys << true << 10 << 60 << 30 << 30 << 60;
        // Equal bounds count as crossing. A low pick of 60 against a high of 60 is therefore kept
        // as 59, the same result as for a pick of 70.
        QTest::addRow("%s: low picks high", kind) << keys << true << 10 << 60 << 60 << 59 << 60;
        QTest::addRow("%s: low picks above high", kind) << keys << true << 10 << 60 << 70 << 59 << 60;
        QTest::addRow("%s: high in order", kind) << keys << false << 60 << 100 << 90 << 60 << 90;
        QTest::addRow("%s: high picks low", kind) << keys << false << 60 << 100 << 60 << 60 << 61;
        QTest::addRow("%s: high picks below low", kind) << keys << false << 60 << 100 << 50 << 60 << 61;
        // There is no room below a high bound of 0, so the low bound becomes 0 and the high one is
        // pushed to 1. In the next row the low bound of 127 leaves no room above it, so it drops
        // to 126 and the high bound becomes 127.
        QTest::addRow("%s: low against high 0", kind) << keys << true << 10 << 0 << 5 << 0 << 1;
        QTest::addRow("%s: high against low 127", kind) << keys << false << 127 << 120 << 126 << 126 << 127;
    }
}

// A pick in a range bound keeps low below high: a crossing pick moves the
// edited bound next to the other one, and at the edge of the range the other
// bound moves too. Each pick is stored (never as an empty text), heard in
// order and undone in one step.
void TestLayerToneEditor::ranges()
{
    QFETCH(bool, keys);
    QFETCH(bool, lowEdited);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, pick);
    QFETCH(int, keptLow);
    QFETCH(int, keptHigh);
    const int lowId = keys ? kLayerToneKeyLowId : kLayerToneVelocityLowId;
    const int highId = keys ? kLayerToneKeyHighId : kLayerToneVelocityHighId;
    const int block = 2;
    LayerToneHost host({{layerTonePath(lowId, block), QString::number(low)},
                        {layerTonePath(highId, block), QString::number(high)}});
    const char *lowName = keys ? "keyRangeLow" : "velocityRangeLow";
    const char *highName = keys ? "keyRangeHigh" : "velocityRangeHigh";
    // The key bounds are combo boxes and the velocity bounds are dials. The index in a key box is
    // the note number, since the box lists all 128 notes, so both kinds can share the plain
    // numbers of the rows.
    const auto shown = [&](const char *name) {
        if (keys)
            return host.control<LookupComboBox>(block, name)->currentIndex();
        return host.dial(block, name)->value();
    };
    const auto pickIn = [&](const char *name, int position) {
        if (keys)
            host.control<LookupComboBox>(block, name)->setCurrentIndex(position);
        else
            host.dial(block, name)->setValue(position);
    };
    QCOMPARE(shown(lowName), low);
    QCOMPARE(shown(highName), high);

    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { pickIn(lowEdited ? lowName : highName, pick); });
    QCOMPARE(shown(lowName), keptLow);
    QCOMPARE(shown(highName), keptHigh);
    QCOMPARE(host.storedValue(lowId, block), keptLow);
    QCOMPARE(host.storedValue(highId, block), keptHigh);
    QVERIFY(!host.stored(lowId, block).isEmpty());
    QVERIFY(!host.stored(highId, block).isEmpty());
    const QList<QByteArray> heard =
            layerToneRangeMessages(lowId, highId, block, lowEdited, {low, high}, {keptLow, keptHigh});
    QCOMPARE(effects.heard, heard);
    // The count stays at 1 even in the rows where two bounds are written. If the pushed bound were
    // recorded separately, one undo would leave the range half restored.
    QCOMPARE(effects.undoSteps, 1);

    const tedtest::StepEffects undone = m_rig.effectsOf(*host.editor, [&] { host.editor->undoCurrentData(); });
    QCOMPARE(host.storedValue(lowId, block), low);
    QCOMPARE(host.storedValue(highId, block), high);
    QCOMPARE(shown(lowName), low);
    QCOMPARE(shown(highName), high);
    // Undo must tell the instrument about as many bounds as the pick did. Only the count is
    // compared, so the order of the messages during undo is left open.
    QCOMPARE(undone.heard.size(), heard.size());
}

void TestLayerToneEditor::rangeDefaults_data()
{
    QTest::addColumn<bool>("keys");
    QTest::addColumn<bool>("lowEdited");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("keptLow");
    QTest::addColumn<int>("keptHigh");
    for (const bool keys : {true, false}) {
        const char *kind = keys ? "keys" : "velocity";
        // The default is 0 for a low bound and 127 for a high one. Against a high of 0 the default
        // low collides, and the high moves to 1; against a low of 127 the default high collides,
        // and the low moves to 126.
        QTest::addRow("%s: low in order", kind) << keys << true << 40 << 60 << 0 << 60;
        QTest::addRow("%s: low against high 0", kind) << keys << true << 10 << 0 << 0 << 1;
        QTest::addRow("%s: high against low 127", kind) << keys << false << 127 << 120 << 126 << 127;
    }
}

// "Default" on a range bound is a pick of the default: kept in order, heard
// in order, one undo step.
void TestLayerToneEditor::rangeDefaults()
{
    QFETCH(bool, keys);
    QFETCH(bool, lowEdited);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, keptLow);
    QFETCH(int, keptHigh);
    const int lowId = keys ? kLayerToneKeyLowId : kLayerToneVelocityLowId;
    const int highId = keys ? kLayerToneKeyHighId : kLayerToneVelocityHighId;
    LayerToneHost host({{layerTonePath(lowId, 5), QString::number(low)}, {layerTonePath(highId, 5), QString::number(high)}});
    const char *name = keys ? (lowEdited ? "keyRangeLow" : "keyRangeHigh") : (lowEdited ? "velocityRangeLow" : "velocityRangeHigh");
    // The bound is either a combo box or a dial, so it is looked up as a QWidget, and the cast
    // then reaches the context menu that both get from the mixin.
    auto *part = dynamic_cast<kez::ted::gui::EditorPartsMixin *>(host.control<QWidget>(5, name));
    QVERIFY(part);
    QAction *toDefault = tedtest::actionWithText(part->contextMenu()->actions(), QStringLiteral("Default"));
    QVERIFY(toDefault);
    const tedtest::StepEffects effects = m_rig.effectsOf(*host.editor, [&] { toDefault->trigger(); });
    QCOMPARE(host.storedValue(lowId, 5), keptLow);
    QCOMPARE(host.storedValue(highId, 5), keptHigh);
    QCOMPARE(effects.heard, layerToneRangeMessages(lowId, highId, 5, lowEdited, {low, high}, {keptLow, keptHigh}));
    QCOMPARE(effects.undoSteps, 1);
    host.editor->undoCurrentData();
    QCOMPARE(host.storedValue(lowId, 5), low);
    QCOMPARE(host.storedValue(highId, 5), high);
}

// "Copy Osc 3" then "Paste Osc 5" writes every value of layer 2 into layer
// 4, the UI split number included, heard and shown, as one undo step; the
// tone-level values stay.
void TestLayerToneEditor::layerCopyAndPaste()
{
    PsDataContainer::ValueMap values;
    // Covers ids 0 to 18, each with a value no other id has, so a paste that swaps two parameters
    // cannot go unnoticed.
    const QList<QPair<int, int>> layerValues = {
            {kLayerToneOnId, 0}, {kLayerToneSplitId, 2}, {kLayerToneSplitUiId, 77}, {kLayerTonePanId, 20},
            {4, 70},            {kLayerToneCentId, 508}, {6, 100}, {7, 101}, {8, 102}, {9, 103}, {10, 104},
            {11, 105},          {12, 106}, {13, 107}, {14, 108}, {kLayerToneKeyLowId, 30}, {kLayerToneKeyHighId, 90},
            {kLayerToneVelocityLowId, 5}, {kLayerToneVelocityHighId, 99}};
    for (const auto &[id, value] : layerValues)
        values.insert(layerTonePath(id, 2), QString::number(value));
    // Detune and the lock shared by layers 4 and 5 are moved off the copied set on purpose.
    // Neither belongs to a single layer, and neither path may turn up among the changed ones after
    // the paste.
    values.insert(layerTonePath(kLayerToneDetuneId), QStringLiteral("7"));
    values.insert(layerTonePath(kLayerTonePitchLockId, -1, 2), QStringLiteral("1"));
    LayerToneHost host(values);
    const PsDataContainer::ValueMap before = host.container.values();

    QAction *copy = tedtest::actionWithText(host.unit(2)->actions(), QStringLiteral("Copy Osc 3"));
    QAction *paste = tedtest::actionWithText(host.unit(4)->actions(), QStringLiteral("Paste Osc 5"));
    QVERIFY(copy);
    QVERIFY(paste);
    // Copying only fills the clipboard: it may not store, send or record anything.
    QVERIFY(m_rig.effectsOf(*host.editor, [&] { copy->trigger(); }).none());
    const tedtest::StepEffects pasted = m_rig.effectsOf(*host.editor, [&] { paste->trigger(); });
    QCOMPARE(pasted.undoSteps, 1);
    QStringList changed;
    // The two expectations differ. A message is due for each of the 19 parameters, even where
    // layer 4 already holds the same text, while changedPaths lists only those whose text really
    // differs.
    for (const auto &[id, value] : layerValues) {
        QCOMPARE(host.stored(id, 4), host.stored(id, 2));
        QCOMPARE(host.storedValue(id, 4), value);
        QVERIFY2(pasted.heard.contains(layerToneMessage(id, 4, value)), qPrintable(layerTonePath(id, 4)));
        if (before.value(layerTonePath(id, 4)) != before.value(layerTonePath(id, 2)))
            changed << layerTonePath(id, 4);
    }
    QCOMPARE(pasted.heard.size(), layerValues.size());
    // The paths were gathered in id order, which is not their text order, and the comparison goes
    // entry by entry.
    changed.sort();
    QCOMPARE(pasted.changedPaths, changed);
    QCOMPARE(host.stored(kLayerToneDetuneId), QStringLiteral("7"));
    QCOMPARE(host.dial(4, "pan")->value(), 20);
    // The pasted 508 must show converted, at 256 + 508 / 2 = 510, so the paste has to go through
    // the dial's conversion and not just copy a position.
    QCOMPARE(host.dial(4, "pitchCent")->value(), 510);
    QCOMPARE(host.control<LookupComboBox>(4, "keyRangeHigh")->currentIndex(), 90);
    QCOMPARE(host.control<kez::ted::gui::EditorPartsIlluminatedSwitchButton>(4, "onoff")->state(), false);
}

// "Copy All Layertone" copies every stored value, the tone-level ones included.
void TestLayerToneEditor::allLayertoneCopy()
{
    LayerToneHost host({{layerTonePath(kLayerToneVibRateId), QStringLiteral("33")}});
    QAction *copy = tedtest::actionWithText(host.editor->actions(), QStringLiteral("Copy All Layertone"));
    QVERIFY(copy);
    QVERIFY(tedtest::actionWithText(host.editor->actions(), QStringLiteral("Paste All Layertone")));
    copy->trigger();
    // The clipboard holds a sequence of path and text pairs. Turning it into a map takes the order
    // out of the comparison, and equality then shows both that nothing is missing and that nothing
    // extra was copied.
    PsDataContainer::ValueMap copied;
    for (const auto &[path, text] : host.editor->clipboard().value(QStringLiteral("All Layertone")))
        copied.insert(path, text);
    QCOMPARE(copied, host.container.values());
    QCOMPARE(copied.value(layerTonePath(kLayerToneVibRateId)), QStringLiteral("33"));
}

// With the groups of layers 0 and 3 on, an edit of layer 0 reaches layer 3
// and no other: a dial, the on/off switch and the split.
void TestLayerToneEditor::linkedLayers()
{
    LayerToneHost host;
    kez::ted::gui::PartsSynchronizer *sync = host.editor->partsSynchronizer();
    QVERIFY(sync);
    // The extra parentheses are needed: the commas inside a braced list would otherwise be taken
    // as separators of the macro's arguments.
    QCOMPARE(sync->groupNames(), (QStringList{"0", "1", "2", "3", "4", "5"}));
    for (int index = 0; index < LayerToneEditorWidget::OscCount; ++index) {
        // Each unit's parts form a group named after its index. That is how an edit finds the
        // matching part in another layer, and why the groups are switched by "0" and "3" below.
        for (auto *part : host.unit(index)->parts())
            QCOMPARE(sync->groupOfPart(part), QString::number(index));
    }
    QVERIFY(!sync->isExcludedFromSync(host.unit(0)->parts().constFirst(), host.unit(3)->parts().constFirst()));
    sync->setSyncState("0", true);
    sync->setSyncState("3", true);

    // The linked edit sends a message for each of the two layers but is one undo step, so undoing
    // cannot leave the pair with different values.
    const tedtest::StepEffects pan = m_rig.effectsOf(*host.editor, [&] { host.dial(0, "pan")->setValue(30); });
    QCOMPARE(pan.changedPaths, (QStringList{layerTonePath(kLayerTonePanId, 0), layerTonePath(kLayerTonePanId, 3)}));
    QCOMPARE(pan.heard.size(), 2);
    QVERIFY(pan.heard.contains(layerToneMessage(kLayerTonePanId, 3, 30)));
    QCOMPARE(pan.undoSteps, 1);
    QCOMPARE(host.dial(3, "pan")->value(), 30);
    // Layer 1 stands for the layers whose group is off: it must still hold its default.
    QCOMPARE(host.stored(kLayerTonePanId, 1), host.container.defaultText(layerTonePath(kLayerTonePanId, 1)));

    const tedtest::StepEffects onoff = m_rig.effectsOf(*host.editor, [&] {
        // A real mouse click, so the switch goes through the same path as for a user. Both layers
        // change to 0, which also shows that they did not start there.
        QTest::mouseClick(host.control<QWidget>(0, "onoff"), Qt::LeftButton);
    });
    QCOMPARE(onoff.changedPaths, (QStringList{layerTonePath(kLayerToneOnId, 0), layerTonePath(kLayerToneOnId, 3)}));
    QCOMPARE(host.storedValue(kLayerToneOnId, 3), 0);

    const tedtest::StepEffects split = m_rig.effectsOf(*host.editor, [&] {
        host.control<PsLookupComboBox>(0, "splitNumber")->setCurrentIndex(2);
    });
    QCOMPARE(split.changedPaths, (QStringList{layerTonePath(kLayerToneSplitId, 0), layerTonePath(kLayerToneSplitId, 3)}));
    QCOMPARE(host.storedValue(kLayerToneSplitId, 3), 2);
    QCOMPARE(host.control<PsLookupComboBox>(3, "splitNumber")->currentIndex(), 2);
    QCOMPARE(host.storedValue(kLayerToneSplitId, 1), 0);
}

// Split names from the Split list, the LFO waves, note names in the key
// boxes with the key-name font.
void TestLayerToneEditor::texts()
{
    LayerToneHost host;
    const QStringList splitNames = tedtest::ListSettings::smallPresetNames(PS::Split);
    const QStringList waves = kez::ted::data::PsItemStringTable::texts(PS::LayerTone, 21);
    // Without these two checks the comparisons below could pass with a list that failed to load,
    // as the boxes and the table would then agree on "/ERROR".
    QVERIFY(waves.size() > 1);
    QVERIFY(!waves.contains(QStringLiteral("/ERROR")));
    QCOMPARE(qztest::comboItemTexts(host.editor->findChild<LookupComboBox *>(QStringLiteral("lfoVibWave"))), waves);
    QCOMPARE(qztest::comboItemTexts(host.editor->findChild<LookupComboBox *>(QStringLiteral("lfoAmpWave"))), waves);
    for (int index = 0; index < LayerToneEditorWidget::OscCount; ++index) {
        QCOMPARE(qztest::comboItemTexts(host.control<PsLookupComboBox>(index, "splitNumber")), splitNames);
        for (const char *name : {"keyRangeLow", "keyRangeHigh"}) {
            auto *box = host.control<LookupComboBox>(index, name);
            QCOMPARE(qztest::comboItemTexts(box), kez::ted::data::noteNames());
            QCOMPARE(box->font().family(), QStringLiteral("MS Gothic"));
            QCOMPARE(box->font().styleHint(), QFont::TypeWriter);
        }
    }
    // The default high bound is the last of the 128 notes, so the box must have been filled before
    // the value was loaded.
    QCOMPARE(host.control<LookupComboBox>(5, "keyRangeHigh")->currentIndex(), 127);
}

// Unreadable LFO and Split lists give "/ERROR" alone in their boxes.
void TestLayerToneEditor::unreadableLists()
{
    // The host is built while the lists can still be read. The boxes therefore start with proper
    // entries, and the reload has to replace them.
    LayerToneHost host;
    m_lists.useMissingList(QStringLiteral("LfoWaveListPath"));
    QVERIFY(m_lists.removePresetList(PS::Split));
    // Qt Test needs each expected message announced beforehand and fails the test if one does not
    // come. The eight announced here are one for each LFO wave box and one for each layer's split
    // box.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("LAYERTONE_LFO_VIB_WAVE.*Failed to Set Value")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("LAYERTONE_LFO_LFO_WAVE.*Failed to Set Value")));
    for (int index = 0; index < LayerToneEditorWidget::OscCount; ++index)
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("%1\\|LAYERTONE_OSC_SPLIT_NUMBER.*Failed to Set Value").arg(index)));
    const tedtest::StepEffects reload = m_rig.effectsOf(*host.editor, [&] {
        host.editor->reloadListItems();
        host.editor->loadAllPartValues();
    });
    // A value that its box can no longer show must not be written back. If the reload stored what
    // the box shows instead, the user's setting would be lost just because a list was missing.
    QCOMPARE(reload.heard, QList<QByteArray>{});
    QCOMPARE(reload.undoSteps, 0);
    const QStringList error = {QStringLiteral("/ERROR")};
    QCOMPARE(qztest::comboItemTexts(host.editor->findChild<LookupComboBox *>(QStringLiteral("lfoVibWave"))), error);
    QCOMPARE(qztest::comboItemTexts(host.editor->findChild<LookupComboBox *>(QStringLiteral("lfoAmpWave"))), error);
    for (int index = 0; index < LayerToneEditorWidget::OscCount; ++index) {
        QCOMPARE(qztest::comboItemTexts(host.control<PsLookupComboBox>(index, "splitNumber")), error);
        // The key boxes keep their 128 entries, since note names come from neither of the two
        // missing lists.
        QCOMPARE(qztest::comboItemTexts(host.control<LookupComboBox>(index, "keyRangeLow")).size(), 128);
    }
}

// "Open Editor" on a layer's split box asks, through the editor, for the
// Split editor of the shown name.
void TestLayerToneEditor::openEditor()
{
    // Stored value 1 selects index 1 of the split list, so the request is expected to carry the
    // name at that index.
    LayerToneHost host({{layerTonePath(kLayerToneSplitId, 4), QStringLiteral("1")}});
    QSignalSpy asked(host.editor.get(), &LayerToneEditorWidget::otherEditorRequired);
    auto *box = host.control<PsLookupComboBox>(4, "splitNumber");
    QCOMPARE(box->category(), int(PS::Split));
    QCOMPARE(box->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->openEditorAction()->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toInt(), int(PS::Split));
    QCOMPARE(asked.at(0).at(1).toString(), tedtest::ListSettings::smallPresetNames(PS::Split).at(1));
}

void TestLayerToneEditor::editorForm_data()
{
    const QString dial = QStringLiteral("kez::ted::gui::EditorPartsDial2");
    const QString lookup = QStringLiteral("kez::ted::gui::LookupComboBox");
    const QString box = QString::fromLatin1(timbretest::GroupBoxClass);
    // Each row gives object name, class, text and the name of the holding widget. The holder
    // matters as much as the rest, because moving a widget to another box leaves its name and
    // class unchanged.
    QList<QStringList> rows = {
            {"root", timbretest::PanelClass, "", ""},
            {"oscillatorsGroupBox", box, "Oscillators", "root"},
            {"scrollArea", "QScrollArea", "", "oscillatorsGroupBox"},
            {"oscillators", timbretest::PanelClass, "", "scrollArea"},
            {"widget_18", timbretest::PanelClass, "", "root"},
            {"etcWidget", timbretest::PanelClass, "", "widget_18"},
            {"lfoWidget", timbretest::PanelClass, "", "etcWidget"},
            {"lfoVibGroupBox", box, "Pitch LFO", "lfoWidget"},
            {"lfoAmpGroupBox", box, "Amp LFO", "lfoWidget"},
            {"etcBaseGroupBox", box, "", "etcWidget"},
            {"label", timbretest::CaptionLabelClass, "Detune", "etcBaseGroupBox"},
            {"detuneNumber", dial, "", "etcBaseGroupBox"},
    };
    const QStringList labels = {"Rate", "Auto\nDelay", "Auto\nRise", "Auto\nDepth", "Mod\nDepth", "After\nDepth"};
    const QStringList suffixes = {"Rate", "AutoDelay", "AutoRise", "AutoDepth", "ModDepth", "AfterDepth"};
    // The first label number belongs to the "Wave" caption and the other six follow the order of
    // suffixes. So lfoVibRate, at i = 0, is paired with label_7 and the caption "Rate". A new
    // suffix needs a new entry in labels and in both number lists.
    for (const auto &[prefix, group, labelNumbers] :
         {std::tuple{"lfoVib", "lfoVibGroupBox", QList<int>{6, 7, 20, 21, 22, 23, 24}},
          std::tuple{"lfoAmp", "lfoAmpGroupBox", QList<int>{8, 9, 25, 26, 27, 28, 29}}}) {
        rows.append({QString::fromLatin1(prefix) + "Wave", lookup, "", group});
        rows.append({QStringLiteral("label_%1").arg(labelNumbers.at(0)), timbretest::CaptionLabelClass, "Wave", group});
        for (int i = 0; i < suffixes.size(); ++i) {
            rows.append({QString::fromLatin1(prefix) + suffixes.at(i), dial, "", group});
            rows.append({QStringLiteral("label_%1").arg(labelNumbers.at(i + 1)), timbretest::CaptionLabelClass,
                         labels.at(i), group});
        }
    }
    timbretest::addFormTable(rows);
}

// The editor form's widgets, classes, texts and holders right after setupUi.
void TestLayerToneEditor::editorForm()
{
    QCOMPARE(timbretest::formTableRowMismatch<Ui::LayerToneEditorWidget>(), QString());
}

void TestLayerToneEditor::unitForm_data()
{
    const QString dial = QStringLiteral("kez::ted::gui::EditorPartsDial2");
    const QString lamp = QStringLiteral("kez::ted::gui::EditorPartsIlluminatedSwitchButton");
    const QString lookup = QStringLiteral("kez::ted::gui::LookupComboBox");
    const QString box = QString::fromLatin1(timbretest::GroupBoxClass);
    // The captions "Low" and "High" appear once for keys and once for velocity, and only the label
    // name and the holder tell them apart. The empty holder of oscBase marks it as the outermost
    // widget of the table.
    const QList<QStringList> rows = {
            {"oscBase", box, "OSC", ""},
            {"oscWidget", timbretest::PanelClass, "", "oscBase"},
            {"groupBox_15", box, "", "oscWidget"},
            {"onoff", lamp, "Layer ON", "groupBox_15"},
            {"splitNumberLabel", timbretest::CaptionLabelClass, "Wave", "groupBox_15"},
            {"splitNumber", "kez::ted::gui::PsLookupComboBox", "", "groupBox_15"},
            {"widget_20", timbretest::PanelClass, "", "oscWidget"},
            {"groupBox_8", box, "", "widget_20"},
            {"label_8", timbretest::CaptionLabelClass, "Vol", "groupBox_8"},
            {"volumeOffset", dial, "", "groupBox_8"},
            {"label", timbretest::CaptionLabelClass, "Pan", "groupBox_8"},
            {"pan", dial, "", "groupBox_8"},
            {"groupBox_2", box, "", "widget_20"},
            {"label_3", timbretest::CaptionLabelClass, "Course\nTune", "groupBox_2"},
            {"pitchKey", dial, "", "groupBox_2"},
            {"label_2", timbretest::CaptionLabelClass, "Fine\nTune", "groupBox_2"},
            {"pitchCent", dial, "", "groupBox_2"},
            {"groupBox_21", box, "", "widget_20"},
            {"label_9", timbretest::CaptionLabelClass, "Cutoff", "groupBox_21"},
            {"cutoffOffset", dial, "", "groupBox_21"},
            {"label_10", timbretest::CaptionLabelClass, "Touch\nSense", "groupBox_21"},
            {"touchSenseOffset", dial, "", "groupBox_21"},
            {"groupBox_6", box, "", "widget_20"},
            {"label_11", timbretest::CaptionLabelClass, "Rev\nSend", "groupBox_6"},
            {"reverbSendOffset", dial, "", "groupBox_6"},
            {"label_12", timbretest::CaptionLabelClass, "Cho\nSend", "groupBox_6"},
            {"chorusSendOffset", dial, "", "groupBox_6"},
            {"groupBox_4", box, "", "oscWidget"},
            {"label_18", timbretest::CaptionLabelClass, "Envelope", "groupBox_4"},
            {"widget_21", timbretest::PanelClass, "", "groupBox_4"},
            {"label_4", timbretest::CaptionLabelClass, "Attack\nTime", "widget_21"},
            {"ampAttackRateOffset", dial, "", "widget_21"},
            {"label_5", timbretest::CaptionLabelClass, "Decay\nTime", "widget_21"},
            {"ampDecayRateOffset", dial, "", "widget_21"},
            {"label_6", timbretest::CaptionLabelClass, "Sustain\nLevel", "widget_21"},
            {"ampSustainLevelOffset", dial, "", "widget_21"},
            {"label_7", timbretest::CaptionLabelClass, "Release\nTime", "widget_21"},
            {"ampReleaseRateOffset", dial, "", "widget_21"},
            {"widget_19", timbretest::PanelClass, "", "oscWidget"},
            {"groupBox", box, "", "widget_19"},
            {"label_20", timbretest::CaptionLabelClass, "Key Range", "groupBox"},
            {"widget_15", timbretest::PanelClass, "", "groupBox"},
            {"label_13", timbretest::CaptionLabelClass, "Low", "widget_15"},
            {"keyRangeLow", lookup, "", "widget_15"},
            {"widget_16", timbretest::PanelClass, "", "groupBox"},
            {"label_15", timbretest::CaptionLabelClass, "High", "widget_16"},
            {"keyRangeHigh", lookup, "", "widget_16"},
            {"groupBox_7", box, "", "widget_19"},
            {"label_19", timbretest::CaptionLabelClass, "Velocity Range", "groupBox_7"},
            {"widget_17", timbretest::PanelClass, "", "groupBox_7"},
            {"label_14", timbretest::CaptionLabelClass, "Low", "widget_17"},
            {"velocityRangeLow", dial, "", "widget_17"},
            {"widget_18", timbretest::PanelClass, "", "groupBox_7"},
            {"label_16", timbretest::CaptionLabelClass, "High", "widget_18"},
            {"velocityRangeHigh", dial, "", "widget_18"},
            {"pitchLockBase", box, "", "oscWidget"},
            {"pitchLock", lamp, "Pitch Lock", "pitchLockBase"},
    };
    timbretest::addFormTable(rows);
}

// The layer form's widgets, classes, texts and holders right after setupUi.
void TestLayerToneEditor::unitForm()
{
    QCOMPARE(timbretest::formTableRowMismatch<Ui::LayerToneOscUnitWidget>(), QString());
}

// Names, sizes and titles of both forms; the fixed sizes, policies and fonts
// the pages rely on.
void TestLayerToneEditor::formSetup()
{
    QCOMPARE((timbretest::formSetupMismatch<Ui::LayerToneEditorWidget>(QStringLiteral("LayerToneEditorWidget"), QSize(437, 366))),
             QString());
    QCOMPARE((timbretest::formSetupMismatch<Ui::LayerToneOscUnitWidget>(QStringLiteral("LayerToneOscUnitWidget"), QSize(332, 304))),
             QString());

    QWidget page;
    Ui::LayerToneEditorWidget editorUi;
    editorUi.setupUi(&page);
    QVERIFY(editorUi.oscillatorsGroupBox->isFlat());
    QCOMPARE(editorUi.root->minimumSize(), QSize(300, 0));
    QCOMPARE(editorUi.scrollArea->widget(), editorUi.oscillators);
    QCOMPARE(editorUi.detuneNumber->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    // Six dials for each of the two LFOs plus the detune dial.
    QCOMPARE(page.findChildren<EditorPartsDial2 *>().size(), 13);

    QWidget unit;
    Ui::LayerToneOscUnitWidget unitUi;
    unitUi.setupUi(&unit);
    const QList<EditorPartsDial2 *> dials = unit.findChildren<EditorPartsDial2 *>();
    QCOMPARE(dials.size(), 14);
    // Every dial is checked rather than a chosen few, so a dial added later must have the fixed
    // size as well, besides raising the count above.
    for (EditorPartsDial2 *dial : dials) {
        QCOMPARE(dial->minimumSize(), QSize(30, 30));
        QCOMPARE(dial->maximumSize(), QSize(30, 30));
    }
    QCOMPARE(unitUi.onoff->minimumSize(), QSize(70, 20));
    QCOMPARE(unitUi.onoff->maximumSize(), QSize(70, 20));
    QCOMPARE(unitUi.pitchLock->minimumSize(), QSize(80, 20));
    QCOMPARE(unitUi.pitchLock->maximumSize(), QSize(80, 20));
    QCOMPARE(unitUi.oscWidget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(unitUi.splitNumber->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QCOMPARE(unitUi.ampAttackRateOffset->font().styleStrategy(), QFont::PreferAntialias);

    // The lock sits at the right end of its row, the switch at the left of its own.
    unit.resize(unit.sizeHint());
    // The geometry checks need a finished layout, so the unit is shown and waited for before its
    // positions are read.
    unit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&unit));
    // QRect::right() is the left edge plus the width minus 1, so a lock flush with the edge gives
    // a difference of 1. The limit of 10 leaves room for the layout's margin.
    QVERIFY(unitUi.pitchLockBase->width() - unitUi.pitchLock->geometry().right() <= 10);
    QVERIFY(unitUi.onoff->geometry().left() <= 10);
}

// The editor with a sample set, and one unit with and one without a pitch lock, to look at.
void TestLayerToneEditor::grabs()
{
    LayerToneHost host({{layerTonePath(kLayerToneSplitId, 1), QStringLiteral("2")},
                        {layerTonePath(kLayerToneKeyLowId, 1), QStringLiteral("36")},
                        {layerTonePath(kLayerToneKeyHighId, 1), QStringLiteral("72")},
                        {layerTonePath(kLayerTonePitchLockId, -1, 0), QStringLiteral("1")},
                        {layerTonePath(kLayerToneOnId, 5), QStringLiteral("0")}});
    // The form keeps the page's minimum width small; given the width the
    // units ask for, the six sit side by side without overlapping.
    auto *oscillatorsBox = host.editor->findChild<QGroupBox *>(QStringLiteral("oscillatorsGroupBox"));
    host.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    // Widens the window by exactly what the group box lacks. If the box is 400 wide and asks for
    // 900, the editor grows by 500, and the space around the box stays as it is.
    host.editor->resize(host.editor->width() + oscillatorsBox->minimumSizeHint().width() - oscillatorsBox->width(),
                        host.editor->height());
    // The new size reaches the box only through later events, so the check is repeated until it
    // holds or times out. The positions below would otherwise be read too early.
    QTRY_COMPARE(oscillatorsBox->width(), oscillatorsBox->minimumSizeHint().width());
    for (int index = 1; index < LayerToneEditorWidget::OscCount; ++index) {
        // Units 0 and 3 start a row and have no left neighbour; comparing 2 with 3 would set the
        // end of one row against the start of the next.
        if (index % 3 != 0)
            QVERIFY(host.unit(index - 1)->geometry().right() < host.unit(index)->geometry().left());
    }
    QVERIFY(host.unit(0)->geometry().bottom() < host.unit(3)->geometry().top());
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("layertoneeditor")).isEmpty());
    QVERIFY(!tedtest::saveGrab(*host.unit(0), QStringLiteral("layertoneoscunit1")).isEmpty());
    QVERIFY(!tedtest::saveGrab(*host.unit(1), QStringLiteral("layertoneoscunit2")).isEmpty());
}

// Supplies main with an application object, which the widgets need. The test class is defined in a
// source file, so the moc output has to be included here, after the complete class.
QTEST_MAIN(TestLayerToneEditor)
#include "tst_layertoneeditor.moc"
