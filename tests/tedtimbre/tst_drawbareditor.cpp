/*
 * Works the controls and menus of the drawbar page and checks that four things stay in step: the
 * widget, the text in the data container, the message the virtual instrument hears and the undo
 * count. A test builds a DrawbarHost, which owns a container and a page driven over it and fills
 * the set with defaults plus the test's own values. It then moves a control or triggers an action
 * and compares the results. Reading the heard messages also takes them away, so a read whose
 * result is dropped serves to make a fresh start.
 */
#include "drawbareditorwidget.h"
#include "drawbarslider.h"
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editorpartsslider.h"
#include "editortesthost.h"
#include "formcontract.h"
#include "lookupcombobox.h"
#include "pstemplate.h"
#include "ui_drawbareditorwidget.h"
#include "undobuffer.h"

#include <QGroupBox>
#include <QMenu>
#include <QLabel>
#include <QLayout>
#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::DrawbarEditorWidget;
using kez::ted::gui::EditorPartsIlluminatedSwitchButton;
using kez::ted::gui::EditorPartsSlider;

using SwitchSteps = QList<QPair<QString, bool>>; // (switch, new state) in order

namespace {

// Percussion is one stored value without a block, though the form shows it as two switches; of the
// ids used here only the bars, id 0, take a block number.
constexpr int kPercussionId = 1;

// The form of a hosted page, as a derived page reaches it.
class OpenDrawbarEditor : public DrawbarEditorWidget
{
public:
    using DrawbarEditorWidget::DrawbarEditorWidget;
    // Hands out the page's own widgets, so the reference must not outlive the page.
    Ui::DrawbarEditorWidget &form() const { return *m_ui; }
};

// The page driven like a frame over a whole drawbar set at its defaults but
// for the given values.
struct DrawbarHost
{
    // Has to be declared before the page: members are destroyed in reverse order, so the page goes
    // while the container it is driven over still exists.
    PsDataContainer container{PS::Drawbar};
    std::unique_ptr<OpenDrawbarEditor> editor = std::make_unique<OpenDrawbarEditor>();

    // The memory number is set and the page connected before the values arrive. Afterwards the
    // undo count is 1, not 0, so tests compare with a count taken after this or expect 1.
    explicit DrawbarHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::driveAsFrame(*editor, container);
        load(values);
    }
    // Makes a complete set of the given values. A key left out gets its default text, also on a
    // second call, so a value of an earlier load does not linger. A given key wins over its
    // default.
    void load(const PsDataContainer::ValueMap &values)
    {
        PsDataContainer::ValueMap all = values;
        for (const QString &key : kez::ted::data::psTemplateKeys(PS::Drawbar)) {
            if (!all.contains(key))
                all.insert(key, container.defaultText(key));
        }
        container.setValues(all);
        // Puts the stored texts into the controls, since tests look at lamps and dials right after
        // a load.
        editor->loadAllPartValues();
    }
    Ui::DrawbarEditorWidget &form() const { return editor->form(); }
    int undoCount() const { return editor->undoBuffer()->count(); }
    // Reads the container and not the widget, so a comparison shows that an edit really was
    // stored. A bar needs its block, as in stored(0, {1}) for the 8' bar; ids 1 to 7 go without.
    QString stored(int id, const QVector<ushort> &blocks = {}) const { return container.valueText(id, blocks, 0); }
    // Data rows must write exactly "2nd" or "3rd", because any name but "2nd" gives the 3rd
    // switch.
    EditorPartsIlluminatedSwitchButton *percussion(const QString &which) const
    {
        return which == QLatin1String("2nd") ? form().percussion2nd : form().percussion3rd;
    }
};

// The exact bytes expected for one edit. The value is the number sent, not the stored text: the
// type "Vintage" is stored as that word but sent as 1.
QByteArray drawbarMessage(int id, const QVector<ushort> &blocks, int value)
{
    return tedtest::parameterMessage(PS::Drawbar, id, blocks, 0, value);
}


} // namespace

// The drawbar page against the virtual instrument: bars in data order, the
// percussion made of two switches, the copy groups, texts and the form.
class TestDrawbarEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void bars_data();
    void bars();
    void barSliders();
    void loadsTheSet();
    void percussionStore_data();
    void percussionStore();
    void percussionLoad_data();
    void percussionLoad();
    void percussionDefault_data();
    void percussionDefault();
    void groups_data();
    void groups();
    void texts();
    void form_data();
    void form();
    void pageGeometry();

private:
    tedtest::InstrumentRig m_rig;
};

void TestDrawbarEditor::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestDrawbarEditor::cleanupTestCase()
{
    m_rig.stop();
}

// Qt Test runs this before every data row. If the reset fails, the row is not run, so no test
// compares messages against a rig in an unknown state.
void TestDrawbarEditor::init()
{
    QVERIFY(m_rig.reset());
}

void TestDrawbarEditor::bars_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("block");

    // Screen order differs from data order: the bars 16', 8', 4', 2' and 1' are blocks 0 to 4, and
    // those with a fraction in their name follow as 5 to 8. The second column, bar513, is
    // therefore block 5.
    const QList<QPair<QString, int>> screen = {{"bar16", 0}, {"bar513", 5}, {"bar8", 1},   {"bar4", 2}, {"bar223", 6},
                                               {"bar2", 3},  {"bar135", 7}, {"bar113", 8}, {"bar1", 4}};
    for (const auto &[bar, block] : screen)
        QTest::newRow(qPrintable(bar)) << bar << block;
}

// Moving the bar of each screen column stores and sends its data block.
void TestDrawbarEditor::bars()
{
    QFETCH(QString, bar);
    QFETCH(int, block);

    DrawbarHost host;
    auto *slider = host.editor->findChild<EditorPartsSlider *>(bar);
    QVERIFY(slider);
    QCOMPARE(host.editor->partsKey(slider), QStringLiteral("%1|DRAWBAR_BAR_POSITION|0").arg(block));
    const int steps = host.undoCount();
    // A slider signals only a real change, so 6 has to differ from the position the default set
    // shows, or nothing would be stored or sent.
    slider->setValue(6);
    QCOMPARE(host.stored(0, {ushort(block)}), QStringLiteral("6"));
    // The whole list is compared, so a second message for the same move fails as well as a wrong
    // one.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{drawbarMessage(0, {ushort(block)}, 6)});
    QCOMPARE(host.undoCount(), steps + 1);
}

// Bars run 0 at the top to 8 at the bottom, one position per page step;
// bar1 is the first part registered.
void TestDrawbarEditor::barSliders()
{
    DrawbarHost host;
    QCOMPARE(host.editor->parts().first()->widget(), host.form().bar1);
    // 17 controls for 16 stored values: 9 bars, 2 percussion switches that share one value, 3
    // dials, 2 click lamps and the type box.
    QCOMPARE(host.editor->parts().size(), 17);
    for (EditorPartsSlider *bar : host.form().barGroupBox->findChildren<EditorPartsSlider *>()) {
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 8);
        QCOMPARE(bar->orientation(), Qt::Vertical);
        QVERIFY(bar->invertedAppearance());
        // Inverted controls turn the keys and the wheel round to match the inverted picture. The
        // step actions triggered below are not affected and still add.
        QVERIFY(bar->invertedControls());
        QCOMPARE(bar->tickPosition(), QSlider::TicksBothSides);
        QCOMPARE(bar->pageStep(), 1);
    }
    // A vertical slider lays its groove out upside down unless its appearance
    // is inverted: then the top of the groove is the minimum.
    EditorPartsSlider *bar = host.form().bar8;
    // False for an inverted bar, so groove position 0 maps to value 0 and position 100 to 8.
    // Without the inversion it would be true and the two results would change places.
    const bool upsideDown = !bar->invertedAppearance();
    QCOMPARE(QStyle::sliderValueFromPosition(0, 8, 0, 100, upsideDown), 0);
    QCOMPARE(QStyle::sliderValueFromPosition(0, 8, 100, 100, upsideDown), 8);
    // From 3 the page step gives 4 and the single step 5, as both are one position. The stored
    // text is then that of the last move.
    bar->setValue(3);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(bar->value(), 4);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(bar->value(), 5);
    QCOMPARE(host.stored(0, {1}), QStringLiteral("5"));
    QCOMPARE(kez::ted::gui::DrawbarSlider::staticMetaObject.className(), "kez::ted::gui::DrawbarSlider");
    // The base class matters to searches by type: findChildren for EditorPartsSlider, as in the
    // loop above, finds bars of the derived class too.
    QCOMPARE(kez::ted::gui::DrawbarSlider::staticMetaObject.superClass(), &EditorPartsSlider::staticMetaObject);
}

// A stored set shows in every control, and showing it stores and sends nothing.
void TestDrawbarEditor::loadsTheSet()
{
    PsDataContainer::ValueMap values;
    // Every bar gets the number of its own block, 0 to 8, so a bar tied to a wrong block shows a
    // wrong number.
    for (ushort block = 0; block < 9; ++block)
        values.insert(PsDataContainer::makeKey(PS::Drawbar, 0, {block}, 0), QString::number(block % 9));
    // With the nine bars this names all 16 values, so no default is filled in. The two click lamps
    // differ, and so do the three dials, which makes a swap visible.
    const QList<QPair<int, QString>> others = {{1, "3rd"}, {2, "40"}, {3, "ON"}, {4, "OFF"},
                                               {5, "Vintage"}, {6, "50"}, {7, "60"}};
    for (const auto &[id, text] : others)
        values.insert(PsDataContainer::makeKey(PS::Drawbar, id, {}, 0), text);
    DrawbarHost host(values);

    const QList<EditorPartsSlider *> screen = {host.form().bar16, host.form().bar513, host.form().bar8,
                                               host.form().bar4,  host.form().bar223, host.form().bar2,
                                               host.form().bar135, host.form().bar113, host.form().bar1};
    // The block of each screen column and, by the loop above, also the value it must show: bar513
    // in the second column shows 5.
    const QList<int> blocks = {0, 5, 1, 2, 6, 3, 7, 8, 4};
    for (int column = 0; column < 9; ++column)
        QCOMPARE(screen.at(column)->value(), blocks.at(column));
    QVERIFY(!host.form().percussion2nd->state());
    QVERIFY(host.form().percussion3rd->state());
    QCOMPARE(host.form().percussionDecayTime->value(), 40);
    QVERIFY(host.form().keyOnClick->state());
    QVERIFY(!host.form().keyOffClick->state());
    QCOMPARE(host.form().type->currentText(), QStringLiteral("Vintage"));
    QCOMPARE(host.form().vibratoRate->value(), 50);
    QCOMPARE(host.form().vibratoDepth->value(), 60);
    // Moving these widgets is an edit elsewhere in the tests. Here no message is heard and the
    // undo count stays at its starting 1, so loading is kept apart from editing.
    QVERIFY(m_rig.heardParameters().isEmpty());
    QCOMPARE(host.undoCount(), 1);
}

void TestDrawbarEditor::percussionStore_data()
{
    // The rows are one walk cut off after one, two, three and four steps, so the step that gets
    // undone at the end is a different one in each.
    QTest::addColumn<SwitchSteps>("steps");
    QTest::addColumn<QStringList>("texts"); // stored after each step

    QTest::newRow("2nd on") << SwitchSteps{{"2nd", true}} << QStringList{"2nd"};
    QTest::newRow("then 3rd on") << SwitchSteps{{"2nd", true}, {"3rd", true}} << QStringList{"2nd", "2nd+3rd"};
    QTest::newRow("then 2nd off") << SwitchSteps{{"2nd", true}, {"3rd", true}, {"2nd", false}}
                                  << QStringList{"2nd", "2nd+3rd", "3rd"};
    QTest::newRow("then 3rd off") << SwitchSteps{{"2nd", true}, {"3rd", true}, {"2nd", false}, {"3rd", false}}
                                  << QStringList{"2nd", "2nd+3rd", "3rd", "OFF"};
}

// Each switch change stores the text of both states once, sends it once and
// is one undo step; undo brings back the stored text and the lamp.
void TestDrawbarEditor::percussionStore()
{
    QFETCH(SwitchSteps, steps);
    QFETCH(QStringList, texts);

    // A text's place in the list is the number sent. The 2nd switch counts 1 and the 3rd counts 2,
    // so both together give 3.
    const QStringList all = {"OFF", "2nd", "3rd", "2nd+3rd"};
    DrawbarHost host;
    QVERIFY(!host.form().percussion2nd->state());
    QVERIFY(!host.form().percussion3rd->state());
    const int before = host.undoCount();
    for (int i = 0; i < steps.size(); ++i) {
        // One switch moves, yet the stored text holds both. In the third step 2nd goes off while
        // 3rd is lit, so "2nd+3rd" becomes "3rd" and 2 is sent.
        host.percussion(steps.at(i).first)->setState(steps.at(i).second);
        QCOMPARE(host.stored(kPercussionId), texts.at(i));
        QCOMPARE(m_rig.heardParameters(),
                 QList<QByteArray>{drawbarMessage(kPercussionId, {}, int(all.indexOf(texts.at(i))))});
        QCOMPARE(host.undoCount(), before + i + 1);
    }

    // Takes back the last step alone. Every step in the rows changes its switch, so afterwards
    // that switch must have the opposite state.
    host.editor->undoCurrentData();
    const auto &[last, state] = steps.last();
    QCOMPARE(host.percussion(last)->state(), !state);
    // The text one step earlier: for "then 2nd off" it is "2nd+3rd". A walk of one step goes back
    // to the default, OFF.
    QCOMPARE(host.stored(kPercussionId), steps.size() > 1 ? texts.at(texts.size() - 2) : QStringLiteral("OFF"));
}

void TestDrawbarEditor::percussionLoad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("third");

    QTest::newRow("OFF") << "OFF" << false << false;
    QTest::newRow("2nd") << "2nd" << true << false;
    QTest::newRow("3rd") << "3rd" << false << true;
    QTest::newRow("2nd+3rd") << "2nd+3rd" << true << true;
    QTest::newRow("unknown") << "xyz" << false << false;
}

// A stored percussion text lights each lamp of its half; a text that is none
// of the four shows both off. Loading stores and sends nothing.
void TestDrawbarEditor::percussionLoad()
{
    QFETCH(QString, text);
    QFETCH(bool, second);
    QFETCH(bool, third);

    const QString path = PsDataContainer::makeKey(PS::Drawbar, kPercussionId, {}, 0);
    // Starts with both lamps lit, so a row that expects a lamp off proves that the load turned it
    // off and did not merely leave it so.
    DrawbarHost host({{path, QStringLiteral("2nd+3rd")}});
    QVERIFY(host.form().percussion2nd->state());
    QVERIFY(host.form().percussion3rd->state());

    host.load({{path, text}});
    QCOMPARE(host.form().percussion2nd->state(), second);
    QCOMPARE(host.form().percussion3rd->state(), third);
    // The text stays as it was loaded, even "xyz", though the lamps then look the same as for OFF.
    QCOMPARE(host.stored(kPercussionId), text);
    QVERIFY(m_rig.heardParameters().isEmpty());
    QCOMPARE(host.undoCount(), 1);
}

void TestDrawbarEditor::percussionDefault_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("clicked"); // the switch whose "Default" is chosen

    // In the first two rows the clicked switch is already dark, so its own state does not change
    // and it is the other lamp that has to go out.
    QTest::newRow("3rd lit, Default on 2nd") << "3rd" << "2nd";
    QTest::newRow("2nd lit, Default on 3rd") << "2nd" << "3rd";
    QTest::newRow("both lit, Default on 2nd") << "2nd+3rd" << "2nd";
}

// "Default" on one percussion switch stores the default for both: both lamps
// show it, and so again after its undo and redo; the next click then stores
// only that switch's half.
void TestDrawbarEditor::percussionDefault()
{
    QFETCH(QString, stored);
    QFETCH(QString, clicked);

    const QStringList all = {"OFF", "2nd", "3rd", "2nd+3rd"};
    const QString path = PsDataContainer::makeKey(PS::Drawbar, kPercussionId, {}, 0);
    DrawbarHost host({{path, stored}});
    // Finds the text's number and tests 1 for the 2nd lamp and 2 for the 3rd: "3rd" is 2, so dark
    // and lit. Callers must pass one of the four texts, since an unknown one gives -1, which has
    // both bits set.
    const auto lampsShow = [&host](const QString &text) {
        const int index = int(QStringList{"OFF", "2nd", "3rd", "2nd+3rd"}.indexOf(text));
        return host.form().percussion2nd->state() == ((index & 1) != 0)
            && host.form().percussion3rd->state() == ((index & 2) != 0);
    };
    QVERIFY(lampsShow(stored));
    QAction *byDefault =
            tedtest::actionWithText(host.percussion(clicked)->contextMenu()->actions(), QStringLiteral("Default"));
    QVERIFY(byDefault);

    byDefault->trigger();
    QCOMPARE(host.stored(kPercussionId), QStringLiteral("OFF"));
    QVERIFY(lampsShow(QStringLiteral("OFF")));
    // One message for the pair, although the default concerns two switches.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{drawbarMessage(kPercussionId, {}, 0)});

    host.editor->undoCurrentData();
    QCOMPARE(host.stored(kPercussionId), stored);
    QVERIFY(lampsShow(stored));
    host.editor->redoCurrentData();
    QVERIFY(lampsShow(QStringLiteral("OFF")));
    // Drops the messages of the undo and redo, so the comparison below sees the click alone.
    m_rig.heardParameters();

    // In the row that began with both lamps lit, a page that still remembered the old 2nd half
    // would store "2nd+3rd" here.
    host.form().percussion3rd->setState(true);
    QCOMPARE(host.stored(kPercussionId), QStringLiteral("3rd"));
    QVERIFY(lampsShow(QStringLiteral("3rd")));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{drawbarMessage(kPercussionId, {}, int(all.indexOf("3rd")))});
}

void TestDrawbarEditor::groups_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("paths");

    QStringList bars;
    for (int block = 0; block < 9; ++block)
        bars << QStringLiteral("%1|DRAWBAR_BAR_POSITION|0").arg(block);
    QStringList others;
    for (int id = 1; id <= 7; ++id)
        others << PsDataContainer::makeKey(PS::Drawbar, id, {}, 0);
    // An empty holder means the page itself. The groups overlap: 9 bars, 7 other values, and all
    // 16 together.
    QTest::newRow("bars") << "barGroupBox" << "All Bar Position" << bars;
    QTest::newRow("excepting bar") << "" << "Excepting Bar" << others;
    QTest::newRow("all") << "" << "All Drawbar" << bars + others;
}

// Each group copies its paths through its "Copy" action on its widget.
void TestDrawbarEditor::groups()
{
    QFETCH(QString, holder);
    QFETCH(QString, title);
    QFETCH(QStringList, paths);

    DrawbarHost host;
    QCOMPARE(host.container.values().size(), 16);
    QWidget *widget = holder.isEmpty() ? host.editor.get() : host.editor->findChild<QWidget *>(holder);
    QVERIFY(widget);
    QAction *copy = tedtest::actionWithText(widget->actions(), QStringLiteral("Copy ") + title);
    QVERIFY(copy);
    QVERIFY(tedtest::actionWithText(widget->actions(), QStringLiteral("Paste ") + title));
    copy->trigger();
    QStringList copied;
    // The clipboard is kept by group title. The order inside a copy is not part of the check, so
    // both lists are sorted before they are compared.
    for (const auto &[path, text] : host.editor->clipboard().value(title))
        copied << path;
    copied.sort();
    paths.sort();
    QCOMPARE(copied, paths);

    // A change to a copied path is written back by the paste, and sent.
    const QString decay = PsDataContainer::makeKey(PS::Drawbar, 2, {}, 0);
    // Picks a path that belongs to the group: the decay time where it is a member, else the bar of
    // block 0. "5" suits both, as a bar ends at 8, and has to differ from the default for a
    // message to be heard.
    const QString changed = paths.contains(decay) ? decay : paths.first();
    const QString before = host.container.values().value(changed);
    host.container.setValueText(changed, QStringLiteral("5"));
    QVERIFY(!m_rig.heardParameters().isEmpty());
    tedtest::actionWithText(widget->actions(), QStringLiteral("Paste ") + title)->trigger();
    QCOMPARE(host.container.values().value(changed), before);
    // The paste sends every path of the group, not just the changed one: 9, 7 or 16 messages.
    // Those of the change itself were taken by the read above.
    QCOMPARE(m_rig.heardParameters().size(), paths.size());
}

// The type box offers the two organ types; the click lamps store "OFF" and
// "ON"; vibrato and decay dials store their numbers.
void TestDrawbarEditor::texts()
{
    DrawbarHost host;
    QCOMPARE(host.form().type->count(), 2);
    QCOMPARE(host.form().type->itemText(0), QStringLiteral("Sine"));
    QCOMPARE(host.form().type->itemText(1), QStringLiteral("Vintage"));
    host.form().type->setCurrentIndex(1);
    QCOMPARE(host.stored(5), QStringLiteral("Vintage"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{drawbarMessage(5, {}, 1)});

    for (const auto &[lamp, id] : {std::pair{host.form().keyOnClick, 3}, std::pair{host.form().keyOffClick, 4}}) {
        // The lamp has to start off, so that on and then off are two real changes, heard as 1 and
        // 0 in this order.
        lamp->setState(true);
        QCOMPARE(host.stored(id), QStringLiteral("ON"));
        lamp->setState(false);
        QCOMPARE(host.stored(id), QStringLiteral("OFF"));
        QCOMPARE(m_rig.heardParameters(), (QList<QByteArray>{drawbarMessage(id, {}, 1), drawbarMessage(id, {}, 0)}));
    }
    for (const auto &[dial, id] : {std::pair{host.form().vibratoRate, 6}, std::pair{host.form().vibratoDepth, 7},
                                   std::pair{host.form().percussionDecayTime, 2}}) {
        dial->setValue(9);
        QCOMPARE(host.stored(id), QStringLiteral("9"));
        QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{drawbarMessage(id, {}, 9)});
    }
}

void TestDrawbarEditor::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside");
    QTest::addColumn<QSize>("fixedSize"); // minimum = maximum, or invalid when free
    QTest::addColumn<int>("policy");      // horizontal * 100 + vertical QSizePolicy::Policy, -1 when free

    const QString part = QStringLiteral("kez::ted::gui::");
    // Packs two policies into one number. Qt counts Fixed as 0 and Preferred as 5, so fixed both
    // ways gives 0 and the switches 500. As 0 is a real result, the mark for a free policy has to
    // be negative.
    const int fixed = QSizePolicy::Fixed * 100 + QSizePolicy::Fixed;
    const int switchPolicy = QSizePolicy::Preferred * 100 + QSizePolicy::Fixed;
    QTest::newRow("content") << "widget_7" << timbretest::PanelClass << "" << "" << QSize() << fixed;
    QTest::newRow("tone base") << "toneBase" << timbretest::GroupBoxClass << "" << "widget_4" << QSize() << -1;
    QTest::newRow("bar box") << "barGroupBox" << timbretest::GroupBoxClass << "Bar Position" << "widget_4" << QSize()
                             << -1;
    const QStringList labels = {"16'", "5 1/3'", "8'", "4'", "2 2/3'", "2'", "1 3/5'", "1 1/3'", "1'"};
    const QStringList bars = {"bar16", "bar513", "bar8", "bar4", "bar223", "bar2", "bar135", "bar113", "bar1"};
    for (int i = 0; i < 9; ++i) {
        // The captions are named "label" and then label_2 to label_9 in screen order, so the first
        // one has no number.
        const QString label = i == 0 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(i + 1);
        QTest::addRow("%s", qPrintable(label)) << label << timbretest::CaptionLabelClass << labels.at(i)
                                               << "barGroupBox" << QSize() << -1;
        QTest::addRow("%s", qPrintable(bars.at(i))) << bars.at(i) << part + "EditorPartsSlider" << "" << "barGroupBox"
                                                    << QSize() << -1;
    }
    QTest::newRow("vibrato box") << "groupBox_4" << timbretest::GroupBoxClass << "" << "widget_9" << QSize() << -1;
    QTest::newRow("vibrato") << "label_16" << timbretest::CaptionLabelClass << "Vibrato" << "groupBox_4" << QSize()
                             << -1;
    QTest::newRow("rate label") << "label_11" << timbretest::CaptionLabelClass << "Rate" << "widget" << QSize() << -1;
    QTest::newRow("rate") << "vibratoRate" << part + "EditorPartsDial2" << "" << "widget" << QSize(30, 30) << -1;
    QTest::newRow("depth label") << "label_13" << timbretest::CaptionLabelClass << "Depth" << "widget_2" << QSize()
                                 << -1;
    QTest::newRow("depth") << "vibratoDepth" << part + "EditorPartsDial2" << "" << "widget_2" << QSize(30, 30) << fixed;
    QTest::newRow("click box") << "groupBox_2" << timbretest::GroupBoxClass << "" << "widget_9" << QSize() << -1;
    QTest::newRow("click") << "label_15" << timbretest::CaptionLabelClass << "Click" << "groupBox_2" << QSize() << -1;
    QTest::newRow("key off") << "keyOffClick" << part + "EditorPartsIlluminatedSwitchButton" << "KeyOff" << "widget_6"
                             << QSize() << switchPolicy;
    QTest::newRow("key on") << "keyOnClick" << part + "EditorPartsIlluminatedSwitchButton" << "KeyOn" << "widget_6"
                            << QSize() << switchPolicy;
    QTest::newRow("percussion box") << "groupBox" << timbretest::GroupBoxClass << "" << "widget_10" << QSize() << -1;
    QTest::newRow("percussion") << "label_10" << timbretest::CaptionLabelClass << "Percussion" << "groupBox"
                                << QSize() << -1;
    QTest::newRow("2nd") << "percussion2nd" << part + "EditorPartsIlluminatedSwitchButton" << "2nd" << "groupBox"
                         << QSize() << switchPolicy;
    QTest::newRow("3rd") << "percussion3rd" << part + "EditorPartsIlluminatedSwitchButton" << "3rd" << "groupBox"
                         << QSize() << switchPolicy;
    QTest::newRow("decay label") << "label_14" << timbretest::CaptionLabelClass << "Decay\nTime" << "widget_3"
                                 << QSize() << -1;
    QTest::newRow("decay") << "percussionDecayTime" << part + "EditorPartsDial2" << "" << "widget_3" << QSize(30, 30)
                           << fixed;
    QTest::newRow("type box") << "groupBox_8" << timbretest::GroupBoxClass << "" << "widget_10" << QSize() << -1;
    QTest::newRow("type label") << "label_12" << timbretest::CaptionLabelClass << "Type" << "groupBox_8" << QSize()
                                << -1;
    QTest::newRow("type") << "type" << part + "LookupComboBox" << "" << "groupBox_8" << QSize() << -1;
    QTest::newRow("rotary base") << "rotSwBase" << timbretest::PanelClass << "" << "widget_5" << QSize() << -1;
}

// Object, class, text, place, fixed sizes and size policies of the form.
void TestDrawbarEditor::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);
    QFETCH(QSize, fixedSize);
    QFETCH(int, policy);

    // No container is attached, as names, classes and sizes are settled once the page is
    // constructed.
    OpenDrawbarEditor editor;
    QCOMPARE(timbretest::formMismatch(editor, name, className, text, inside), QString());
    const auto *widget = editor.findChild<QWidget *>(name);
    // A default QSize is invalid, so rows without a fixed size skip this check.
    if (fixedSize.isValid()) {
        QCOMPARE(widget->minimumSize(), fixedSize);
        QCOMPARE(widget->maximumSize(), fixedSize);
    }
    if (policy >= 0)
        QCOMPARE(widget->sizePolicy().horizontalPolicy() * 100 + widget->sizePolicy().verticalPolicy(), policy);
}

// 593 x 257 after set-up; a larger page keeps the content at its preferred
// size at the top left; the two places for derived pages stay empty; a page
// that has a name keeps it.
void TestDrawbarEditor::pageGeometry()
{
    OpenDrawbarEditor plain;
    QCOMPARE(plain.size(), QSize(593, 257));
    QCOMPARE(plain.objectName(), QStringLiteral("DrawbarEditorWidget"));
    QCOMPARE(plain.windowTitle(), QStringLiteral("Form"));
    // The generated setupUi names a widget only if it has no name yet, so a page named beforehand
    // is not overwritten.
    QWidget named;
    named.setObjectName(QStringLiteral("organPage"));
    Ui::DrawbarEditorWidget ui;
    ui.setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("organPage"));

    DrawbarHost host;
    // Larger than the set-up size both ways, so there is spare room the content could wrongly
    // take. Sizes are read after the window is exposed, when the layouts have been applied.
    host.editor->resize(900, 600);
    host.editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.editor.get()));
    QWidget *content = host.form().widget_7;
    QCOMPARE(content->pos(), QPoint(0, 0));
    QCOMPARE(content->size(), content->sizeHint());
    QVERIFY(host.form().toneBase->title().isEmpty());
    // Without a layout or children a derived page can install its own content here and need not
    // remove anything first.
    QVERIFY(!host.form().toneBase->layout());
    QVERIFY(host.form().toneBase->findChildren<QWidget *>().isEmpty());
    QVERIFY(host.form().toneBase->height() >= 30);
    QVERIFY(!host.form().rotSwBase->layout());
    QVERIFY(host.form().rotSwBase->findChildren<QWidget *>().isEmpty());
    QVERIFY(host.form().bar16->height() >= 100);
    // Back to the set-up size for the picture, or larger where the minimum hint asks for it, so
    // that nothing is squeezed.
    host.editor->resize(host.editor->minimumSizeHint().expandedTo(QSize(593, 257)));
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("drawbareditor")).isEmpty());
}

QTEST_MAIN(TestDrawbarEditor)
#include "tst_drawbareditor.moc"
