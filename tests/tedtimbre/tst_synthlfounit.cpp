#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "formcontract.h"
#include "lookupcombobox.h"
#include "ownertesteditor.h"
#include "synthitemstrings.h"
#include "synthlfounitwidget.h"
#include "ui_synthlfounitwidget.h"
#include "undobuffer.h"

#include <QGroupBox>
#include <QRegularExpression>
#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::LookupComboBox;
using kez::ted::gui::SynthLfoUnitWidget;

namespace {

// The parameter names of one LFO block, in the order the unit registers them.
const QStringList &synthLfoNames()
{
    static const QStringList names = {"SYNTH_LFO_WAVE",  "SYNTH_LFO_CLOCK_TRIGGER", "SYNTH_LFO_SYNC",
                                      "SYNTH_LFO_RATE",  "SYNTH_LFO_DEPTH",         "SYNTH_LFO_DELAY",
                                      "SYNTH_LFO_RISE",  "SYNTH_LFO_MODULATION_DEPTH"};
    return names;
}

QString synthLfoPath(int lfo, const QString &name)
{
    return QStringLiteral("%1|%2|0").arg(lfo).arg(name);
}

// Both LFO units under a bare synth owner that installs the synth texts,
// driven like a frame over a whole synth set at its defaults but for the
// given (path, text) values.
struct SynthLfoHost
{
    PsDataContainer container{PS::Synth};
    tedtest::OwnerTestEditor owner{PS::Synth, &kez::ted::gui::registerSynthItemStrings};
    SynthLfoUnitWidget *lfo1 = new SynthLfoUnitWidget(0, &owner);
    SynthLfoUnitWidget *lfo2 = new SynthLfoUnitWidget(1, &owner);

    explicit SynthLfoHost(const PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, 0);
        tedtest::fillWithDefaults(container, values);
        owner.addChildOnSetup(lfo1);
        owner.addChildOnSetup(lfo2);
        tedtest::driveAsFrame(owner, container);
        owner.loadAllPartValues();
    }
    SynthLfoUnitWidget *unit(int lfo) const { return lfo == 0 ? lfo1 : lfo2; }
    template <typename T>
    T *control(int lfo, const char *name) const { return unit(lfo)->findChild<T *>(QLatin1String(name)); }
    QString stored(int lfo, const QString &name) const { return container.valueText(synthLfoPath(lfo, name)); }
    int undoCount() { return owner.undoBuffer()->count(); }
    QAction *action(int lfo, const QString &text) const { return tedtest::actionWithText(unit(lfo)->actions(), text); }
};

QByteArray synthLfoMessage(int id, int lfo, int value)
{
    return tedtest::parameterMessage(PS::Synth, id, {ushort(lfo)}, 0, value);
}

// The values LFO 2 carries before it is copied: a sync to LFO 1 and others
// away from the defaults.
PsDataContainer::ValueMap synthLfo2Values()
{
    const QStringList texts = {"SawDown", "3 beat", "Sync to LFO1", "11", "22", "33", "44", "55"};
    PsDataContainer::ValueMap values;
    for (int i = 0; i < synthLfoNames().size(); ++i)
        values.insert(synthLfoPath(1, synthLfoNames().at(i)), texts.at(i));
    return values;
}

} // namespace

// The two LFO units of a synth tone against the virtual instrument: paths,
// the first LFO's sync box, edits, the block copy and paste, and the form.
class TestSynthLfoUnit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void bindings();
    void syncEntries();
    void dialEdit();
    void copyAndPaste();
    void pasteWithNothingCopied();
    void form_data();
    void form();
    void formSize();

private:
    tedtest::InstrumentRig m_rig;
};

void TestSynthLfoUnit::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestSynthLfoUnit::cleanupTestCase()
{
    m_rig.stop();
}

void TestSynthLfoUnit::init()
{
    QVERIFY(m_rig.reset());
}

// Titles, category and the eight paths of each unit, at its own block.
void TestSynthLfoUnit::bindings()
{
    SynthLfoHost host;
    for (int lfo = 0; lfo < 2; ++lfo) {
        SynthLfoUnitWidget *unit = host.unit(lfo);
        QCOMPARE(unit->psCategory(), PS::Synth);
        QCOMPARE(unit->findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(),
                 QStringLiteral("LFO %1").arg(lfo + 1));
        QStringList paths;
        for (auto *part : unit->parts())
            paths << unit->partsKey(part->widget());
        QStringList expected;
        for (const QString &name : synthLfoNames())
            expected << synthLfoPath(lfo, name);
        QCOMPARE(paths, expected);
        QVERIFY(host.action(lfo, QStringLiteral("Copy Lfo %1").arg(lfo + 1)));
        QVERIFY(host.action(lfo, QStringLiteral("Paste Lfo %1").arg(lfo + 1)));
    }
    QCOMPARE(host.control<LookupComboBox>(0, "wave")->count(), 8);
    QCOMPARE(host.control<LookupComboBox>(1, "clockTrigger")->itemText(0), QStringLiteral("1/4 beat"));
    QVERIFY(m_rig.heardParameters().isEmpty());
}

// The first LFO offers no sync to itself, also after the texts are reloaded;
// the second offers all three.
void TestSynthLfoUnit::syncEntries()
{
    SynthLfoHost host;
    const QStringList all = {"OFF", "Sync to Tempo", "Sync to LFO1"};
    for (int reload = 0; reload < 3; ++reload) {
        auto *sync1 = host.control<LookupComboBox>(0, "sync");
        auto *sync2 = host.control<LookupComboBox>(1, "sync");
        QCOMPARE(sync1->count(), 2);
        QCOMPARE(sync1->itemText(1), all.at(1));
        QCOMPARE(sync2->count(), 3);
        QCOMPARE(sync2->itemText(2), all.at(2));
        host.owner.reloadListItems();
    }
    QVERIFY(m_rig.heardParameters().isEmpty());

    // Choosing the tempo sync on the first LFO stores value 2.
    const int before = host.undoCount();
    host.control<LookupComboBox>(0, "sync")->setCurrentIndex(1);
    QCOMPARE(host.stored(0, "SYNTH_LFO_SYNC"), QStringLiteral("Sync to Tempo"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{synthLfoMessage(92, 0, 2)});
    QCOMPARE(host.undoCount(), before + 1);
    host.owner.reloadListItems();
    QCOMPARE(host.control<LookupComboBox>(0, "sync")->currentText(), QStringLiteral("Sync to Tempo"));
    QVERIFY(m_rig.heardParameters().isEmpty());
}

// A dial of the second LFO stores and sends its block and is one undo step.
void TestSynthLfoUnit::dialEdit()
{
    SynthLfoHost host;
    const int before = host.undoCount();
    host.control<EditorPartsDial2>(1, "rate")->setValue(77);
    QCOMPARE(host.stored(1, "SYNTH_LFO_RATE"), QStringLiteral("77"));
    QCOMPARE(host.stored(0, "SYNTH_LFO_RATE"), QStringLiteral("64"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{synthLfoMessage(93, 1, 77)});
    QCOMPARE(host.undoCount(), before + 1);
}

// LFO 2 copied into LFO 1: all eight values, the sync to LFO 1 included,
// stored and sent to block 0 as one undo step; LFO 2 stays as it was.
void TestSynthLfoUnit::copyAndPaste()
{
    SynthLfoHost host(synthLfo2Values());
    const PsDataContainer::ValueMap lfo2 = synthLfo2Values();
    QVERIFY(m_rig.heardParameters().isEmpty());
    const int before = host.undoCount();

    host.action(1, QStringLiteral("Copy Lfo 2"))->trigger();
    QVERIFY(m_rig.heardParameters().isEmpty());
    // The first LFO's sync box shows the sync to LFO 1 as any unknown value.
    const QRegularExpression unknownSync(QStringLiteral("0\\|SYNTH_LFO_SYNC\\|0.*Failed to Set Value: Sync to LFO1"));
    QTest::ignoreMessage(QtCriticalMsg, unknownSync);
    host.action(0, QStringLiteral("Paste Lfo 1"))->trigger();

    for (const QString &name : synthLfoNames()) {
        QCOMPARE(host.stored(0, name), lfo2.value(synthLfoPath(1, name)));
        QCOMPARE(host.stored(1, name), lfo2.value(synthLfoPath(1, name)));
    }
    const QList<QByteArray> heard = m_rig.heardParameters();
    QCOMPARE(heard.size(), 8);
    QVERIFY(heard.contains(synthLfoMessage(92, 0, 1)));
    QVERIFY(heard.contains(synthLfoMessage(91, 0, 3)));
    QVERIFY(heard.contains(synthLfoMessage(97, 0, 7)));
    for (int id = 93; id <= 96; ++id)
        QVERIFY(heard.contains(synthLfoMessage(id, 0, (id - 92) * 11)));
    QVERIFY(heard.contains(synthLfoMessage(98, 0, 55)));
    QCOMPARE(host.undoCount(), before + 1);

    QCOMPARE(host.control<LookupComboBox>(0, "wave")->currentText(), QStringLiteral("SawDown"));
    QCOMPARE(host.control<LookupComboBox>(0, "clockTrigger")->currentText(), QStringLiteral("3 beat"));
    const QList<QPair<const char *, int>> dials = {{"rate", 11}, {"depth", 22}, {"delay", 33}, {"rise", 44},
                                                   {"modulationDepth", 55}};
    for (const auto &[dial, value] : dials)
        QCOMPARE(host.control<EditorPartsDial2>(0, dial)->value(), value);
    // The sync to LFO 1 stays stored though the first LFO's box has no entry for it.
    QCOMPARE(host.control<LookupComboBox>(0, "sync")->count(), 2);
    host.owner.reloadListItems();
    QTest::ignoreMessage(QtCriticalMsg, unknownSync);
    host.owner.loadAllPartValues();
    QCOMPARE(host.control<LookupComboBox>(0, "sync")->count(), 2);
    QCOMPARE(host.stored(0, "SYNTH_LFO_SYNC"), QStringLiteral("Sync to LFO1"));
    QVERIFY(m_rig.heardParameters().isEmpty());
}

// A paste before any copy writes and sends nothing.
void TestSynthLfoUnit::pasteWithNothingCopied()
{
    SynthLfoHost host(synthLfo2Values());
    const PsDataContainer::ValueMap before = host.container.values();
    const int steps = host.undoCount();
    host.action(0, QStringLiteral("Paste Lfo 1"))->trigger();
    host.action(1, QStringLiteral("Paste Lfo 2"))->trigger();
    QCOMPARE(host.container.values(), before);
    QVERIFY(m_rig.heardParameters().isEmpty());
    QCOMPARE(host.undoCount(), steps);
    QCOMPARE(host.control<EditorPartsDial2>(1, "rate")->value(), 11);
}

void TestSynthLfoUnit::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside");
    QTest::addColumn<int>("policy"); // horizontal * 100 + vertical QSizePolicy::Policy, -1 when free

    const QString part = QStringLiteral("kez::ted::gui::");
    const int preferredFixed = QSizePolicy::Preferred * 100 + QSizePolicy::Fixed;
    QTest::newRow("group") << "groupBox" << timbretest::GroupBoxClass << "GroupBox" << "" << -1;
    QTest::newRow("wave") << "wave" << part + "LookupComboBox" << "" << "groupBox" << preferredFixed;
    QTest::newRow("sync") << "sync" << part + "LookupComboBox" << "" << "groupBox" << -1;
    QTest::newRow("clock") << "clockTrigger" << part + "LookupComboBox" << "" << "groupBox" << -1;
    QTest::newRow("dials") << "widget" << timbretest::PanelClass << "" << "groupBox" << -1;
    const QStringList combos = {"Wave", "Sync", "Clock Sync"};
    for (int i = 0; i < combos.size(); ++i) {
        const QString label = i == 0 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(i + 1);
        QTest::addRow("%s", qPrintable(label)) << label << timbretest::CaptionLabelClass << combos.at(i)
                                               << "groupBox" << -1;
    }
    const QStringList dials = {"rate", "depth", "delay", "rise", "modulationDepth"};
    const QStringList labels = {"Rate", "Depth", "Delay", "Rise", "Mod\nDepth"};
    for (int i = 0; i < dials.size(); ++i) {
        const QString label = QStringLiteral("label_%1").arg(i + 4);
        QTest::addRow("%s", qPrintable(label)) << label << timbretest::CaptionLabelClass << labels.at(i) << "widget"
                                               << -1;
        QTest::addRow("%s", qPrintable(dials.at(i))) << dials.at(i) << part + "EditorPartsDial2" << "" << "widget"
                                                     << preferredFixed;
    }
}

// Object, class, text, place and size policy of the form; dials 30 x 30.
void TestSynthLfoUnit::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);
    QFETCH(int, policy);

    QWidget page;
    Ui::SynthLfoUnitWidget ui;
    ui.setupUi(&page);
    const QString mismatch = timbretest::formMismatch(page, name, className, text, inside);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    auto *widget = page.findChild<QWidget *>(name);
    if (policy >= 0) {
        QCOMPARE(widget->sizePolicy().horizontalPolicy() * 100 + widget->sizePolicy().verticalPolicy(), policy);
    }
    if (className.endsWith(QLatin1String("Dial2"))) {
        QCOMPARE(widget->minimumSize(), QSize(30, 30));
        QCOMPARE(widget->maximumSize(), QSize(30, 30));
    }
}

// The form's size and name on a plain and on a named unit; both units placed
// and grabbed.
void TestSynthLfoUnit::formSize()
{
    const QString mismatch =
        timbretest::formSetupMismatch<Ui::SynthLfoUnitWidget>(QStringLiteral("SynthLfoUnitWidget"), QSize(77, 284));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    SynthLfoUnitWidget plain(0);
    QCOMPARE(plain.size(), QSize(77, 284));
    QCOMPARE(plain.findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(), QStringLiteral("GroupBox"));

    SynthLfoHost host;
    for (int lfo = 0; lfo < 2; ++lfo) {
        SynthLfoUnitWidget *unit = host.unit(lfo);
        unit->setParent(nullptr);
        unit->show();
        QVERIFY(QTest::qWaitForWindowExposed(unit));
        for (auto *dial : unit->findChildren<EditorPartsDial2 *>())
            QCOMPARE(dial->size(), QSize(30, 30));
        QVERIFY(!tedtest::saveGrab(*unit, QStringLiteral("synthlfounit%1").arg(lfo + 1)).isEmpty());
        unit->hide();
        unit->setParent(&host.owner);
    }
}

QTEST_MAIN(TestSynthLfoUnit)
#include "tst_synthlfounit.moc"
