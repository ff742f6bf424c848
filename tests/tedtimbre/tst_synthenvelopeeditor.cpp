/*
 * Checks the windows that edit the synth's pitch, filter, amp and total filter envelopes, from the
 * stored values to the drawing and from a dial to the instrument. The tests of behaviour build a
 * SynthEnvelopeHost, which fills a container, puts the windows under one owner editor and loads
 * them. A test then turns a dial or writes to the container, and reads back the drawn steps, the
 * stored text, the undo count or the messages that m_rig heard. The rig is shared by the test
 * functions and reset before each. The converter and form tests work without a host.
 */
#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "formcontract.h"
#include "ownertesteditor.h"
#include "psparametername.h"
#include "pslookupcombobox.h"
#include "synthitemstrings.h"
#include "synthoscampenvelopeeditorwidget.h"
#include "synthoscfilterenvelopeeditorwidget.h"
#include "synthoscpitchenvelopeeditorwidget.h"
#include "synthtotalfilterenvelopeeditorwidget.h"
#include "tvaenvelopesimplegraph.h"
#include "ui_synthenvelopeeditorwidget.h"
#include "undobuffer.h"

#include <QGroupBox>
#include <QLayout>
#include <QRegularExpression>
#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::SynthEnvelopeEditorWidget;
using kez::ted::gui::TvaEnvelopeSimpleGraph;
using SynthEnvelopeSteps = QList<QPoint>; // (level, rate) of each step

namespace {

// A window of one kind ("pitch", "filter", "amp", "total") with its owner as parent.
SynthEnvelopeEditorWidget *makeSynthEnvelopeWindow(const QString &kind, int index, QWidget *owner)
{
    // The index becomes the block part of the window's value paths. The total filter window takes
    // -1, which stands for a path without a block.
    if (kind == QLatin1String("pitch"))
        return new kez::ted::gui::SynthOscPitchEnvelopeEditorWidget(index, owner);
    if (kind == QLatin1String("filter"))
        return new kez::ted::gui::SynthOscFilterEnvelopeEditorWidget(index, owner);
    if (kind == QLatin1String("amp"))
        return new kez::ted::gui::SynthOscAmpEnvelopeEditorWidget(index, owner);
    // Whatever is not one of the three kinds above ends here, so a misspelt kind gives a total
    // filter window instead of a failure.
    return new kez::ted::gui::SynthTotalFilterEnvelopeEditorWidget(index, owner);
}

SynthEnvelopeSteps synthEnvelopeStepsOf(const SynthEnvelopeEditorWidget *window)
{
    SynthEnvelopeSteps steps;
    // Only level and rate are copied, which lets a test compare a whole drawing with a literal
    // list of points.
    for (const auto &step : window->findChild<TvaEnvelopeSimpleGraph *>()->steps())
        steps << QPoint(step.level, step.rate);
    return steps;
}

// Windows as their owners hold them: detached children of the bare synth
// owner, driven like a frame over a whole synth set at its defaults but for
// the given (path, text) values.
struct SynthEnvelopeHost
{
    // Declared before the owner and so destroyed after it: the owner and its child windows go
    // first, while the values they were driven with still exist.
    PsDataContainer container{PS::Synth};
    tedtest::OwnerTestEditor owner{PS::Synth, &kez::ted::gui::registerSynthItemStrings};
    // In the order of the kinds passed in. The owner is the parent and deletes the windows, so
    // these pointers must not be deleted here.
    QList<SynthEnvelopeEditorWidget *> windows;

    SynthEnvelopeHost(const QList<QPair<QString, int>> &kinds, const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        // The values have to be in place before the load at the end, because the windows draw from
        // what the container holds at that moment.
        tedtest::fillWithDefaults(container, values);
        for (const auto &[kind, index] : kinds) {
            windows << makeSynthEnvelopeWindow(kind, index, &owner);
            owner.addWindowOnSetup(windows.last());
        }
        tedtest::driveAsFrame(owner, container);
        // This load gives the drawings their first steps; a window that was never loaded has none,
        // as formSize() checks.
        owner.loadAllPartValues();
    }
    // The argument is the position in kinds, not the block: in triggers(), steps(1) is the window
    // of block 3.
    SynthEnvelopeSteps steps(int window) const { return synthEnvelopeStepsOf(windows.at(window)); }
    // Empties the drawing, so that a recomputation shows.
    void clearSteps(int window) { windows.at(window)->findChild<TvaEnvelopeSimpleGraph *>()->setSteps({}); }
    // The lookup needs both the object name from the form and the right class; if either differs,
    // findChild() returns null.
    template <typename T>
    T *control(int window, const char *name) const { return windows.at(window)->findChild<T *>(QLatin1String(name)); }
    int undoCount() { return owner.undoBuffer()->count(); }
};

// The path of a Synth item in a block, or without one for -1.
QString synthEnvelopePath(int id, int block)
{
    // Block 3 gives "3|NAME|0" and -1 gives "|NAME|0": the first bar stays even when the block is
    // left out.
    return QStringLiteral("%1|%2|0").arg(block >= 0 ? QString::number(block) : QString(),
                                         PsGetParameterName(PS::Synth, id));
}

// The nine level and time values, in item order, from the first id on.
PsDataContainer::ValueMap synthEnvelopeValues(int firstId, int block, const QList<int> &values)
{
    PsDataContainer::ValueMap map;
    // Relies on the ids of one envelope being consecutive. With firstId 11 the third value, i = 2,
    // goes to id 13, the attack level.
    for (int i = 0; i < values.size(); ++i)
        map.insert(synthEnvelopePath(firstId + i, block), QString::number(values.at(i)));
    return map;
}

} // namespace

// The synth envelope windows against the virtual instrument: the drawing's
// conversions and triggers, the four variants, editing and the form.
class TestSynthEnvelopeEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each data row too, not just once per function. Tests that compare
    // heardParameters() count on finding only their own messages.
    void init();

    void converters_data();
    void converters();
    void steps_data();
    void steps();
    void textThatIsNoNumber();
    void triggers();
    void variants_data();
    void variants();
    void editing();
    void form_data();
    void form();
    void formSize();

private:
    // Started once for the whole run, since init() only resets it between tests.
    tedtest::InstrumentRig m_rig;
};

void TestSynthEnvelopeEditor::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestSynthEnvelopeEditor::cleanupTestCase()
{
    m_rig.stop();
}

void TestSynthEnvelopeEditor::init()
{
    QVERIFY(m_rig.reset());
}

void TestSynthEnvelopeEditor::converters_data()
{
    QTest::addColumn<bool>("level");
    QTest::addColumn<uint>("value");
    QTest::addColumn<uint>("maximum");
    QTest::addColumn<int>("expected");

    // A rate falls as the time grows: 1023 * (127 - value) / 127, rounded down. For 32 that is
    // 1023 * 95 / 127 = 765.2, so 765. Subtracting a rounded 1023 * value / 127 instead would give
    // 1015 for value 1, where 1014 is expected.
    const QList<QPair<uint, int>> rates = {{0, 1023}, {1, 1014},  {32, 765}, {64, 507},
                                           {100, 217}, {126, 8}, {127, 0},  {200, 0}};
    // The u suffix is needed because a row accepts only the exact type its column was declared
    // with, here uint.
    for (const auto &[value, rate] : rates)
        QTest::addRow("rate %u", value) << false << value << 127u << rate;
    // Levels rise with the value: 12287 * value / 127, rounded down, so 64 gives 6191.8 and is
    // drawn at 6191.
    const QList<QPair<uint, int>> levels = {{0, 0}, {1, 96}, {64, 6191}, {127, 12287}, {200, 12287}};
    for (const auto &[value, level] : levels)
        QTest::addRow("level %u", value) << true << value << 127u << level;
    // With a maximum of 0 both scales give what a stored 0 gives. For the rate that is 1023, not
    // the 0 that a time at a normal maximum has.
    QTest::newRow("level, maximum 0") << true << 5u << 0u << 0;
    QTest::newRow("rate, maximum 0") << false << 5u << 0u << 1023;
}

// Stored values on the drawing's scales; values above the maximum count as
// the maximum, and a maximum of 0 divides nothing.
void TestSynthEnvelopeEditor::converters()
{
    QFETCH(bool, level);
    QFETCH(uint, value);
    QFETCH(uint, maximum);
    QFETCH(int, expected);

    QCOMPARE(level ? SynthEnvelopeEditorWidget::graphLevel(value, maximum)
                   : SynthEnvelopeEditorWidget::graphRate(value, maximum),
             expected);
}

void TestSynthEnvelopeEditor::steps_data()
{
    QTest::addColumn<QList<int>>("values"); // init level, attack time, attack level, ... release2 level
    QTest::addColumn<SynthEnvelopeSteps>("expected");

    QTest::newRow("all 0") << QList<int>(9, 0) << SynthEnvelopeSteps(5, QPoint(0, 1023));
    // The first point keeps rate 1023 even here, because no time is stored before the initial
    // level. The other four have the longest time and so rate 0.
    QTest::newRow("all 127") << QList<int>(9, 127)
                             << (SynthEnvelopeSteps{{12287, 1023}} + SynthEnvelopeSteps(4, QPoint(12287, 0)));
    // The first value, 10, is a level alone: 12287 * 10 / 127 = 967. After it the values pair up
    // as time and level, so 20 and 120 make the second point: rate 1023 * 107 / 127 = 861 and
    // level 11609.
    QTest::newRow("mixed") << QList<int>{10, 20, 120, 40, 80, 60, 30, 100, 5}
                           << SynthEnvelopeSteps{{967, 1023}, {11609, 861}, {7739, 700}, {2902, 539}, {483, 217}};
}

// The five points from the window's own block, levels paired with the time
// before them, in each kind of window.
void TestSynthEnvelopeEditor::steps()
{
    QFETCH(QList<int>, values);
    QFETCH(SynthEnvelopeSteps, expected);

    // The three maps share no key, as their ids differ, so each insert adds values without
    // replacing earlier ones.
    PsDataContainer::ValueMap map = synthEnvelopeValues(11, 2, values);
    map.insert(synthEnvelopeValues(48, 4, values));
    map.insert(synthEnvelopeValues(79, -1, values));
    SynthEnvelopeHost host({{"pitch", 2}, {"amp", 4}, {"total", -1}, {"pitch", 1}}, map);
    QCOMPARE(host.steps(0), expected);
    QCOMPARE(host.steps(1), expected);
    QCOMPARE(host.steps(2), expected);
    // The pitch window of block 1 got no values of its own and shows the defaults, level 64 and
    // time 0. Values leaking over from block 2 would show up here.
    QCOMPARE(host.steps(3), (SynthEnvelopeSteps{{6191, 1023}, {6191, 1023}, {6191, 1023}, {6191, 1023},
                                                {6191, 1023}}));
    // Loading and drawing must not send anything to the instrument.
    QVERIFY(m_rig.heardParameters().isEmpty());
}

// A stored text that is no number draws as 0.
void TestSynthEnvelopeEditor::textThatIsNoNumber()
{
    SynthEnvelopeHost host({{"filter", 0}});
    // Id 33 is the attack level of the filter envelope, which starts at 31. It supplies the level
    // of step 1, whose rate stays 1023 from the default time of 0.
    host.container.setValueText(QStringLiteral("loud"), 33, {0}, 0, false);
    QCOMPARE(host.steps(0).at(1), QPoint(0, 1023));
}

// The drawing follows the window's nine values, from any source, and nothing else.
void TestSynthEnvelopeEditor::triggers()
{
    SynthEnvelopeHost host({{"pitch", 0}, {"pitch", 3}}, synthEnvelopeValues(11, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const SynthEnvelopeSteps first = host.steps(0);
    const SynthEnvelopeSteps defaults = host.steps(1);
    // Step 1 takes its level from the third value and its rate from the second, hence 3 and 2 out
    // of the list 1 to 9.
    QCOMPARE(first.at(1), QPoint(SynthEnvelopeEditorWidget::graphLevel(3, 127),
                                 SynthEnvelopeEditorWidget::graphRate(2, 127)));

    // A dial of block 3 redraws window 3; window 0 draws its own block again.
    host.control<EditorPartsDial2>(1, "attackLevel")->setValue(100);
    QCOMPARE(host.steps(1).at(1).x(), SynthEnvelopeEditorWidget::graphLevel(100, 127));
    QCOMPARE(host.steps(0), first);
    QCOMPARE(m_rig.heardParameters().size(), 1);

    // The clock trigger, another item, another category: nothing is recomputed.
    host.clearSteps(0);
    host.clearSteps(1);
    // The clock trigger is id 20, the tenth item of the pitch envelope and the only one that is
    // not drawn.
    host.control<kez::ted::gui::PsLookupComboBox>(1, "clockTrigger")->setCurrentIndex(2);
    QCOMPARE(host.container.valueText(synthEnvelopePath(20, 3)), QStringLiteral("1/3 beat"));
    // Id 31 is the first item of the filter envelope. It has the right block, 3, but lies outside
    // the pitch window's range of 11 to 20.
    host.container.setValueText(QStringLiteral("5"), 31, {3}, 0, false);
    // Id 13 and block 3 would match the window's attack level; only the category sets this signal
    // apart.
    Q_EMIT host.container.changed(PS::Dsp, 13, {3}, 0);
    QVERIFY(host.steps(0).isEmpty());
    QVERIFY(host.steps(1).isEmpty());

    // A value written straight into block 3: only block 3's window recomputes.
    host.clearSteps(0);
    // Id 19 is the release2 level, the last of the nine values, and so belongs to step 4.
    host.container.setValueText(QStringLiteral("127"), 19, {3}, 0, false);
    QVERIFY(host.steps(0).isEmpty());
    QCOMPARE(host.steps(1).at(4).x(), 12287);
    // The drawing was empty, so step 1 coming back with its edited level shows that one changed
    // value recomputes all five steps.
    QCOMPARE(host.steps(1).at(1).x(), SynthEnvelopeEditorWidget::graphLevel(100, 127));

    // Undo of the clock trigger, then of the dial edit.
    host.owner.undoCurrentData();
    // The first undo reaches the clock trigger although the container was written to since, so
    // those direct writes took no undo step.
    QCOMPARE(host.container.valueText(synthEnvelopePath(20, 3)), QStringLiteral("OFF"));
    QCOMPARE(host.steps(1).at(1).x(), SynthEnvelopeEditorWidget::graphLevel(100, 127));
    host.owner.undoCurrentData();
    QCOMPARE(host.container.valueText(synthEnvelopePath(13, 3)), QStringLiteral("64"));
    // Only step 1 is compared with the defaults, because the 127 written into the release2 level
    // is still there.
    QCOMPARE(host.steps(1).at(1), defaults.at(1));

    // Values replaced without a signal are drawn on the next load.
    PsDataContainer::ValueMap replaced = host.container.values();
    replaced.insert(synthEnvelopePath(12, 3), QStringLiteral("127"));
    host.container.setValues(replaced);
    // Still the rate of the old time 0. After the load below, the new time of 127 gives rate 0.
    QCOMPARE(host.steps(1).at(1).y(), 1023);
    host.owner.loadAllPartValues();
    QCOMPARE(host.steps(1).at(1).y(), 0);
    // This window was emptied twice above, so the load has redrawn it as well, from its unchanged
    // values.
    QCOMPARE(host.steps(0), first);
}

void TestSynthEnvelopeEditor::variants_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("firstId");
    QTest::addColumn<bool>("pitchMode");

    // Each first id starts a run of ten: 11 to 20, 31 to 40, 48 to 57 and 79 to 88. The index
    // changes the block in the path, never the id.
    QTest::newRow("pitch 0") << "pitch" << 0 << "OSC0 Pitch Envelope" << 11 << true;
    QTest::newRow("filter 2") << "filter" << 2 << "OSC2 Filter Envelope" << 31 << false;
    QTest::newRow("amp 5") << "amp" << 5 << "OSC5 Amp Envelope" << 48 << false;
    QTest::newRow("total filter") << "total" << -1 << "Total-Filter Envelope" << 79 << false;
}

// Title, the ten paths in registration order, centre line and clock texts.
void TestSynthEnvelopeEditor::variants()
{
    QFETCH(QString, kind);
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(int, firstId);
    QFETCH(bool, pitchMode);

    SynthEnvelopeHost host({{kind, index}});
    SynthEnvelopeEditorWidget *window = host.windows.first();
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->title(), title);
    QCOMPARE(window->psCategory(), PS::Synth);
    QStringList paths;
    for (auto *part : window->parts())
        paths << window->partsKey(part->widget());
    QStringList expected;
    // Nine drawn values and the clock trigger as the tenth. The order counts, since the lists are
    // compared item by item.
    for (int id = firstId; id < firstId + 10; ++id)
        expected << synthEnvelopePath(id, index);
    QCOMPARE(paths, expected);
    QVERIFY(expected.last().endsWith(QLatin1String("_ENVELOPE_CLOCK_TRIGGER|0")));
    QCOMPARE(window->findChild<TvaEnvelopeSimpleGraph *>()->pitchMode, pitchMode);
    QCOMPARE(window->isCenterLineVisible(), pitchMode);
    auto *clock = host.control<kez::ted::gui::PsLookupComboBox>(0, "clockTrigger");
    // OFF and 18 beat lengths, so the last entry has index 18.
    QCOMPARE(clock->count(), 19);
    QCOMPARE(clock->itemText(0), QStringLiteral("OFF"));
    QCOMPARE(clock->itemText(18), QStringLiteral("4 up beat"));
}

// A dial edit is stored, sent once and one undo step; the window is a hidden
// window until shown; the parameter-editor placement drops its margins.
void TestSynthEnvelopeEditor::editing()
{
    SynthEnvelopeHost host({{"amp", 1}, {"pitch", 2}});
    SynthEnvelopeEditorWidget *window = host.windows.first();
    QVERIFY(window->isWindow());
    QVERIFY(window->isHidden());
    // Taken after the host has loaded, so that only the dial edit is counted.
    const int before = host.undoCount();
    // Id 53 is 48 + 5, the release1 time of the amp envelope. It sets the rate of step 3: 1023 *
    // 37 / 127 = 298.
    host.control<EditorPartsDial2>(0, "release1Time")->setValue(90);
    QCOMPARE(host.container.valueText(synthEnvelopePath(53, 1)), QStringLiteral("90"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{tedtest::parameterMessage(PS::Synth, 53, {1}, 0, 90)});
    QCOMPARE(host.undoCount(), before + 1);
    QCOMPARE(host.steps(0).at(3).y(), SynthEnvelopeEditorWidget::graphRate(90, 127));

    for (SynthEnvelopeEditorWidget *shown : host.windows) {
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // The drawing gets room beside the controls.
        QVERIFY(shown->findChild<TvaEnvelopeSimpleGraph *>()->height() >= 100);
        // The second word of the title names the picture: "OSC1 Amp Envelope" gives
        // "synthenvelope_amp". An empty result counts as a failed grab.
        QVERIFY(!tedtest::saveGrab(*shown, QStringLiteral("synthenvelope_%1")
                                                   .arg(shown->title().section(QLatin1Char(' '), 1, 1).toLower()))
                         .isEmpty());
    }

    // Margins other than zero are set first, so that the zero margins afterwards can only come
    // from hideForParameterEditor().
    window->layout()->setContentsMargins(5, 5, 5, 5);
    window->hideForParameterEditor();
    QCOMPARE(window->layout()->contentsMargins(), QMargins());
}

void TestSynthEnvelopeEditor::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside");

    const QString part = QStringLiteral("kez::ted::gui::");
    QTest::newRow("box") << "controlGroupBox" << timbretest::GroupBoxClass << "Envelope" << "";
    QTest::newRow("graph base") << "graphBase" << timbretest::PanelClass << "" << "controlGroupBox";
    QTest::newRow("dial row") << "widget_2" << timbretest::PanelClass << "" << "controlGroupBox";
    // Five boxes, one for each step of the drawing: groupBox_2 holds the initial level alone, the
    // others a time and a level.
    for (int box = 2; box <= 6; ++box)
        QTest::addRow("groupBox_%d", box) << QStringLiteral("groupBox_%1").arg(box) << timbretest::GroupBoxClass
                                          << "" << "widget_2";
    QTest::newRow("spacer") << "widget_12" << timbretest::PanelClass << "" << "groupBox_2";
    // Columns: group box, panel inside it, caption label, caption text, dial. Each line becomes
    // three test rows, for the panel, its label and its dial.
    const QList<QStringList> rows = {{"groupBox_2", "widget", "label", "Init\nLv", "initLevel"},
                                     {"groupBox_3", "widget_3", "label_2", "Atk\nTime", "attackTime"},
                                     {"groupBox_3", "widget_4", "label_10", "Atk\nLv", "attackLevel"},
                                     {"groupBox_4", "widget_5", "label_11", "Dec\nTime", "decayTime"},
                                     {"groupBox_4", "widget_6", "label_12", "Sus\nLv", "sustainLevel"},
                                     {"groupBox_5", "widget_7", "label_13", "Rel1\nTime", "release1Time"},
                                     {"groupBox_5", "widget_8", "label_14", "Rel1\nLv", "release1Level"},
                                     {"groupBox_6", "widget_9", "label_15", "Rel2\nTime", "release2Time"},
                                     {"groupBox_6", "widget_10", "label_16", "Rel2\nLv", "release2Level"}};
    for (const QStringList &row : rows) {
        QTest::addRow("%s", qPrintable(row.at(1))) << row.at(1) << timbretest::PanelClass << "" << row.at(0);
        QTest::addRow("%s", qPrintable(row.at(2))) << row.at(2) << timbretest::CaptionLabelClass << row.at(3)
                                                   << row.at(1);
        QTest::addRow("%s", qPrintable(row.at(4))) << row.at(4) << part + "EditorPartsDial2" << "" << row.at(1);
    }
    QTest::newRow("clock box") << "widget_11" << timbretest::PanelClass << "" << "widget_2";
    QTest::newRow("clock label") << "label_17" << timbretest::CaptionLabelClass << "Clock Trigger" << "widget_11";
    QTest::newRow("clock") << "clockTrigger" << part + "PsLookupComboBox" << "" << "widget_11";
}

// Object, class, text and place of the form; dials fixed 30 x 30.
void TestSynthEnvelopeEditor::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);

    QWidget page;
    Ui::SynthEnvelopeEditorWidget ui;
    ui.setupUi(&page);
    const QString mismatch = timbretest::formMismatch(page, name, className, text, inside);
    // QVERIFY2 leaves the function when it fails, so the size checks below run only for an object
    // that passed this comparison.
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    const auto *widget = page.findChild<QWidget *>(name);
    if (className.endsWith(QLatin1String("Dial2"))) {
        QCOMPARE(widget->minimumSize(), QSize(30, 30));
        QCOMPARE(widget->maximumSize(), QSize(30, 30));
        QCOMPARE(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(widget->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
    // The graph base expands vertically, so that extra window height can go to the drawing.
    if (name == QLatin1String("graphBase")) {
        QCOMPARE(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(widget->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }
    // The spacer is as high as a dial.
    if (name == QLatin1String("widget_12")) {
        QCOMPARE(widget->minimumHeight(), 30);
        QCOMPARE(widget->maximumHeight(), 30);
    }
}

// The form's size and name; the drawing sits in the graph base.
void TestSynthEnvelopeEditor::formSize()
{
    const QString mismatch = timbretest::formSetupMismatch<Ui::SynthEnvelopeEditorWidget>(
            QStringLiteral("SynthEnvelopeEditorWidget"), QSize(404, 228));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Built without an owner or a container, so just the form and the constructor are at work, and
    // the drawing has to be empty.
    kez::ted::gui::SynthOscPitchEnvelopeEditorWidget plain(0);
    QCOMPARE(plain.size(), QSize(404, 228));
    auto *graph = plain.findChild<TvaEnvelopeSimpleGraph *>();
    QVERIFY(graph);
    QCOMPARE(graph->parentWidget()->objectName(), QStringLiteral("graphBase"));
    QCOMPARE(graph->parentWidget()->layout()->contentsMargins(), QMargins());
    QVERIFY(graph->steps().isEmpty());
}

// The tests create real widgets and so need the full application object. The moc file has to be
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSynthEnvelopeEditor)
#include "tst_synthenvelopeeditor.moc"
