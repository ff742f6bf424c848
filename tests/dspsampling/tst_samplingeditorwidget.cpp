/*
 * Drives the user-sampling editor against a virtual instrument and checks what it shows, stores
 * and sends. init() gives the instrument a known state before each test; a test then builds a
 * SamplingHost, which fills a container, attaches the editor to it and counts communication errors
 * from the start. After that a test works the controls, or changes the instrument's replies and
 * loads again, and compares the messages the rig heard. Reading those messages also removes them,
 * so a test drains them before the step it measures.
 */
#include "detachabletabwidget.h"
#include "dsptestfiles.h"
#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "lookupcombobox.h"
#include "menuchooser.h"
#include "notenames.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "samplingeditorwidget.h"
#include "samplingpartssynchronizer.h"
#include "samplingsplitpointunitwidget.h"
#include "samplingsplitunitwidget.h"
#include "splitpointeditor.h"
#include "splitpointhandle.h"
#include "splitpointtestsupport.h"
#include "ui_samplingeditorwidget.h"
#include "ui_samplingsplitunitwidget.h"
#include "undobuffer.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <tuple>

using namespace tedtest;
using dsptest::traffic;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::PartsSyncButton;
using kez::ted::gui::SamplingEditorWidget;
using kez::ted::gui::SamplingSplitPointUnitWidget;
using kez::ted::gui::SamplingSplitUnitWidget;
namespace PS = kez::dman::sysex::PS;
namespace SplitPointType = kez::ted::gui::SplitPointType;

namespace {

constexpr int kFailingReplyMs = 300;
constexpr int kToneNumber = 12;
constexpr int kRateItem = 0;
constexpr int kWaveFormatItem = 4;
constexpr int kWaveInRam = 2;
constexpr int kEditorCutoffItem = 5;
constexpr int kEditorChannelItem = 47;
constexpr int kVibRateItem = 32;
constexpr int kVolumeItem = 1;

// (split, type, position) of one point a unit was given.
using PointCall = std::tuple<int, int, double>;

// A unit that records the points it is given.
class RecordingSplitUnit : public SamplingSplitUnitWidget
{
public:
    RecordingSplitUnit(int index, QList<PointCall> *calls, QWidget *parent)
        : SamplingSplitUnitWidget(index, parent), m_calls(calls)
    {
    }
    // Does not pass the point on to the base class, so the unit itself takes no notice of it.
    void setPoint(SplitPointType::E type, double position) override
    {
        m_calls->append({splitIndex(), int(type), position});
    }

private:
    QList<PointCall> *m_calls;
};

// Puts recording units in place of the usual ones through createSplitUnit(). They all append to
// one list, so calls appear in the order they were made, across the splits.
class RecordingSamplingEditor : public SamplingEditorWidget
{
public:
    // A virtual call made in the base constructor would not reach this override. The units are
    // made later, when pointCalls exists and its address can be handed out.
    SamplingSplitUnitWidget *createSplitUnit(int index) override
    {
        return new RecordingSplitUnit(index, &pointCalls, this);
    }
    QList<PointCall> pointCalls;
};

// A sampling set with a few stored values, driven as an editor frame drives its editors.
struct SamplingHost
{
    // The order of these members matters, as they are destroyed in reverse: the spy goes first,
    // then the editor, and the container the editor works on goes last.
    PsDataContainer container{PS::Sampling};
    std::unique_ptr<RecordingSamplingEditor> editor = std::make_unique<RecordingSamplingEditor>();
    // Connected before the constructor body runs, so an error raised while the editor is being
    // attached is counted too.
    QSignalSpy errors{editor.get(), &SamplingEditorWidget::communicationErrorOccured};

    SamplingHost()
    {
        // One value for a part of the editor itself and one for the unit of split 0, so that a
        // test can tell whether both levels were loaded. They have to be stored before the editor
        // is attached.
        store(kVibRateItem, {}, 100);
        store(kVolumeItem, {0}, 11);
        driveAsFrame(*editor, container);
    }
    // An empty blocks list addresses an item of the whole set; a per-split item takes the split
    // index in it. The map is read, changed and set back as a whole, so the other values are kept.
    void store(int item, const QVector<ushort> &blocks, int value)
    {
        PsDataContainer::ValueMap values = container.values();
        values.insert(container.key(item, blocks, 0), QString::number(value));
        container.setValues(values);
    }
    Ui::SamplingEditorWidget &form() const { return *editor->editorForm(); }
    SamplingSplitUnitWidget *unit(int i) const { return editor->splitUnits().at(i); }
    SamplingSplitPointUnitWidget *panel() const { return form().splitPoints; }
    QStringList shownValues() const
    {
        QStringList texts;
        for (EditorPartsMixin *part : editor->allParts())
            texts << part->valueString();
        return texts;
    }
    QString currentTab() const { return form().splitTabWidget->tabText(form().splitTabWidget->currentIndex()); }
    // Shown at its size hint, on the tab of that text.
    bool showOn(const QString &tab)
    {
        kez::dman::gui::DetachableTabWidget *tabs = form().splitTabWidget;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == tab)
                tabs->setCurrentIndex(i);
        }
        editor->resize(editor->sizeHint());
        editor->show();
        return QTest::qWaitForWindowExposed(editor.get()) && currentTab() == tab;
    }
};

QStringList traffics(const QList<QByteArray> &messages)
{
    QStringList texts;
    for (const QByteArray &msg : messages)
        texts << traffic(msg);
    return texts;
}

} // namespace

// The user-sampling editor under the shared editor host, against the virtual instrument.
class TestSamplingEditorWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void failedPreparation_data();
    void failedPreparation();
    void queries_data();
    void queries();
    void setup();
    void points();
    void sync();
    void detachedWindows();
    void grabs();

private:
    void quieten(const qztest::InstrumentFaults &faults);

    InstrumentRig m_rig;
};

void TestSamplingEditorWidget::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestSamplingEditorWidget::cleanupTestCase()
{
    m_rig.stop();
}

void TestSamplingEditorWidget::init()
{
    QVERIFY(m_rig.reset());
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    // A state in which preparation succeeds: a tone is chosen, its wave format reads kWaveInRam,
    // the channel item is 0 for mono, and sampled waves load. Tests that need a failure change
    // single settings of it afterwards.
    instrument.setParameter(PS::Patch, 105, 0, kToneNumber, 0, {0});
    instrument.setParameter(PS::WaveParam, kWaveFormatItem, 0, kWaveInRam);
    instrument.setParameter(PS::WaveParam, kRateItem, 0, 42819);
    instrument.setParameter(PS::Sampling, kEditorChannelItem, 0, 0);
    instrument.setSampledWaveLoads(true);
}

void TestSamplingEditorWidget::cleanup()
{
    // What a failing test left queued is not heard by the next one.
    QVERIFY(m_rig.reset());
}

// The timeout is a static default and belongs to no single host, so this has to be called before
// the commands that are meant to run into it.
void TestSamplingEditorWidget::quieten(const qztest::InstrumentFaults &faults)
{
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(kFailingReplyMs);
    m_rig.instrument().setFaults(faults);
}

void TestSamplingEditorWidget::failedPreparation_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("no instrument") << true;
    // No model is chosen, so the instrument cannot be put into the mode that loads it.
    QTest::newRow("wave not loaded") << false;
}

void TestSamplingEditorWidget::failedPreparation()
{
    QFETCH(bool, silent);
    qztest::InstrumentFaults faults;
    faults.silent = silent;
    quieten(faults);
    m_rig.instrument().setParameter(PS::WaveParam, kWaveFormatItem, 0, 0);
    m_rig.instrument().setSampledWaveLoads(false);

    SamplingHost host;
    QCOMPARE(host.errors.count(), 1);
    // The editor's own parts were never loaded.
    QVERIFY(host.form().lfoVibRate->value() != 100);

    // The texts are taken before the new values are stored, so 90 or 22 would show up as a
    // difference if loadAllPartValues() carried on after its failed preparation.
    const QStringList shown = host.shownValues();
    host.store(kVibRateItem, {}, 90);
    host.store(kVolumeItem, {0}, 22);
    host.editor->loadAllPartValues();
    QCOMPARE(host.errors.count(), 2);
    QCOMPARE(host.shownValues(), shown);
    QCOMPARE(m_rig.heard(kez::dman::sysex::MsgKind::IPS), QList<QByteArray>());
}

void TestSamplingEditorWidget::queries_data()
{
    QTest::addColumn<int>("channel");  // -1: not answered
    QTest::addColumn<int>("rate");     // -1: not answered
    QTest::addColumn<bool>("toneLost"); // part 1's tone answered once, then not
    QTest::addColumn<QString>("label");
    QTest::addColumn<uint>("resolution");
    QTest::addColumn<QStringList>("traffic");
    // These two reads, tone and wave format, settle whether the wave is in place; the three after
    // them fetch tone, rate and channel for the display. R2 is PS::Patch here, R14 is
    // PS::WaveParam and R10 is PS::Sampling.
    const QStringList check{"R2.105#0", "R14.4#0"};
    const QStringList reads = check + QStringList{"R2.105#0", "R14.0#0", "R10.47#0"};
    // A read left unanswered is asked once more after the instrument's
    // status, and the read after it is asked after the status too.
    const QStringList rateUnanswered =
        check + QStringList{"R2.105#0", "R14.0#0", "R24", "R14.0#0", "R24", "R10.47#0"};
    const QStringList channelUnanswered = reads + QStringList{"R24", "R10.47#0"};
    // The resolution follows the channels and not the rate: stereo gives 205000, and mono gives
    // 410000 at 21kHz as well as at 42kHz. An unanswered rate falls back to 42kHz, an unanswered
    // channel to mono.
    QTest::newRow("stereo 42") << 1 << 42819 << false << "42kHz Stereo" << 205000u << reads;
    QTest::newRow("mono 21") << 0 << 21409 << false << "21kHz Mono" << 410000u << reads;
    QTest::newRow("rate unanswered") << 1 << -1 << false << "42kHz Stereo" << 205000u << rateUnanswered;
    QTest::newRow("channel unanswered") << -1 << 21409 << false << "21kHz Mono" << 410000u << channelUnanswered;
    // Losing the tone ends the sequence: after the repeated tone read neither rate nor channel is
    // asked for, so the label shows 42kHz Mono although the instrument holds 21409 and channel 1.
    QTest::newRow("tone lost") << 1 << 21409 << true << "42kHz Mono" << 410000u
                               << check + QStringList{"R2.105#0", "R24", "R2.105#0"};
}

void TestSamplingEditorWidget::queries()
{
    QFETCH(int, channel);
    QFETCH(int, rate);
    QFETCH(bool, toneLost);
    QFETCH(QString, label);
    QFETCH(uint, resolution);
    QFETCH(QStringList, traffic);
    // The host is built while the instrument still answers as init() left it. The load checked
    // below is therefore a second one, on an editor that is already attached.
    SamplingHost host;
    // Starts unit 0 on the opposite of what is expected: a row with 410000 should end in mono, so
    // the unit is first made stereo. The check below then proves that the load set it.
    host.unit(0)->setStereo(resolution == 410000u);
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    instrument.setParameter(PS::Sampling, kEditorChannelItem, 0, quint32(qMax(channel, 0)));
    instrument.setParameter(PS::WaveParam, kRateItem, 0, quint32(qMax(rate, 0)));
    qztest::InstrumentFaults faults;
    if (channel < 0)
        faults.silentKeys.insert({PS::Sampling, kEditorChannelItem});
    if (rate < 0)
        faults.silentKeys.insert({PS::WaveParam, kRateItem});
    if (toneLost)
        faults.answersBeforeSilence.insert(105, 1);
    quieten(faults);
    // Throws away the traffic of the host's own construction, so that only the coming load is
    // compared.
    m_rig.heard();

    host.editor->loadAllPartValues();
    // A read left unanswered at this stage is not an error: a default takes its place and the part
    // values still load.
    QCOMPARE(host.errors.count(), 0);
    QCOMPARE(traffics(m_rig.heard(kez::dman::sysex::MsgKind::IPR)), traffic);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
    QCOMPARE(host.panel()->findChild<QLabel *>(QStringLiteral("waveFormat"))->text(), label);
    QCOMPARE(host.panel()->splitPointEditor()->resolution(), resolution);
    for (SamplingSplitUnitWidget *unit : host.editor->splitUnits())
        QCOMPARE(unit->isStereo(), resolution == 205000u);
    // The values were loaded.
    QCOMPARE(host.form().lfoVibRate->value(), 100);
    QCOMPARE(host.unit(0)->splitForm()->volume->value(), 11);
}

void TestSamplingEditorWidget::setup()
{
    SamplingHost host;
    SamplingEditorWidget &editor = *host.editor;
    QCOMPARE(editor.psCategory(), PS::Sampling);
    // The editor gives 0 for tone 627 both here and below, while the free conversions return 10
    // and 1 for it.
    QCOMPARE(editor.waveParamNumberOfTone(627), ushort(0));
    QCOMPARE(editor.samplingNumberOfTone(627), ushort(0));
    QVERIFY(qobject_cast<kez::ted::gui::SamplingPartsSynchronizer *>(editor.partsSynchronizer()));
    QCOMPARE(host.currentTab(), QStringLiteral("Split 1"));

    // Five units on their pages, then the point panel, all sharing the synchroniser.
    QCOMPARE(editor.childEditors().size(), 6);
    QCOMPARE(editor.childEditors().last(), host.panel());
    const QList<QWidget *> pages{host.form().split1, host.form().split2, host.form().split3, host.form().split4,
                                 host.form().split5};
    QTabBar *tabs = host.form().splitTabWidget->tabBar();
    for (int i = 0; i < SamplingEditorWidget::SplitCount; ++i) {
        SamplingSplitUnitWidget *unit = host.unit(i);
        QCOMPARE(unit->splitIndex(), i);
        QCOMPARE(unit->parentWidget(), pages.at(i));
        QCOMPARE(unit->partsSynchronizer(), editor.partsSynchronizer());
        auto *button = qobject_cast<PartsSyncButton *>(tabs->tabButton(i, QTabBar::RightSide));
        QVERIFY(button);
        QCOMPARE(button->groupName(), QString::number(i));
        QCOMPARE(editor.syncButtons().at(i), button);
        QCOMPARE(tabs->tabButton(i, QTabBar::LeftSide), nullptr);
    }
    QCOMPARE(editor.syncButtons().size(), 5);
    QCOMPARE(host.panel()->partsSynchronizer(), editor.partsSynchronizer());

    // The sixteen LFO and looper items, in order, with their value texts.
    const Ui::SamplingEditorWidget &ui = host.form();
    const QList<QWidget *> controls{ui.lfoVibWave,     ui.lfoVibRate,      ui.lfoVibAutoDelay, ui.lfoVibAutoRise,
                                    ui.lfoVibAutoDepth, ui.lfoVibModDepth, ui.lfoVibAfterDepth, ui.lfoAmpWave,
                                    ui.lfoAmpRate,     ui.lfoAmpAutoDelay, ui.lfoAmpAutoRise,  ui.lfoAmpAutoDepth,
                                    ui.lfoAmpModDepth, ui.lfoAmpAfterDepth, ui.looperLoop,     ui.looperHold};
    QCOMPARE(editor.parts().size(), controls.size());
    for (int i = 0; i < controls.size(); ++i) {
        QCOMPARE(editor.parts().at(i)->widget(), controls.at(i));
        // The item numbers run on from 31 in the order of the list: lfoVibRate at index 1 is item
        // 32, which is kVibRateItem, and looperHold at index 15 is item 46. Moving an entry breaks
        // the match.
        QCOMPARE(editor.partsKey(controls.at(i)), host.container.key(31 + i, {}, 0));
    }
    for (auto *wave : {ui.lfoVibWave, ui.lfoAmpWave})
        QCOMPARE(wave->count(), 7);
    const QStringList notes = kez::ted::data::noteNames();
    QCOMPARE(notes.size(), 128);
    for (int item : {8, 23, 24, 25})
        QCOMPARE(kez::ted::data::PsItemStringTable::texts(PS::Sampling, item), notes);
    QCOMPARE(host.unit(4)->splitForm()->originalKey->count(), 128);
    QCOMPARE(m_rig.heard(kez::dman::sysex::MsgKind::IPS), QList<QByteArray>());
}

void TestSamplingEditorWidget::points()
{
    SamplingHost host;
    SamplingEditorWidget &editor = *host.editor;
    QList<PointCall> &calls = host.editor->pointCalls;
    // Splits run from 0 to 4. Index 5 is the first one past the end and 7 lies further out; both
    // are dropped without a call to a unit.
    editor.setSplitPoint(7, SplitPointType::Start, 0.5);
    editor.setSplitPoint(5, SplitPointType::Start, 0.5);
    QCOMPARE(calls, QList<PointCall>());
    editor.setSplitPoint(2, SplitPointType::Loop, 0.5);
    QCOMPARE(calls, (QList<PointCall>{{2, SplitPointType::Loop, 0.5}}));

    // A marker moved in the panel reaches the unit of its split.
    calls.clear();
    QVERIFY(host.showOn(QStringLiteral("Points")));
    kez::ted::gui::SplitPointBar *end = host.panel()->splitPointEditor()->handles().at(3)->endBar();
    // Only a press and a release are sent, and together they must give exactly one call, not one
    // each.
    splittest::press(end);
    splittest::release(end);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(std::get<0>(calls.first()), 3);
    QCOMPARE(std::get<1>(calls.first()), int(SplitPointType::End));

    // A point a unit announces reaches the panel.
    emit host.unit(1)->pointChanged(1, SplitPointType::Start, 0.25);
    QCOMPARE(host.panel()->splitPointEditor()->handles().at(1)->startPosition(), 0.25);

    // "Edit Points" of a unit shows the point panel.
    host.form().splitTabWidget->setCurrentIndex(2);
    // The button sits on the page at index 2, so the click has to carry the tab widget from there
    // to the point panel, which is a page of its own.
    QTest::mouseClick(host.unit(2)->splitForm()->goToPoints, Qt::LeftButton);
    QCOMPARE(host.currentTab(), QStringLiteral("Points"));
    QCOMPARE(host.form().splitTabWidget->currentWidget(), host.form().points);
    QCOMPARE(m_rig.heard(kez::dman::sysex::MsgKind::IPS), QList<QByteArray>());
}

void TestSamplingEditorWidget::sync()
{
    SamplingHost host;
    host.editor->loadAllPartValues();
    m_rig.heard();
    const QList<PartsSyncButton *> buttons = host.editor->syncButtons();
    kez::ted::gui::PartsSynchronizer *synchronizer = host.editor->partsSynchronizer();
    QTest::mouseClick(buttons.at(0), Qt::LeftButton);
    QTest::mouseClick(buttons.at(2), Qt::LeftButton);
    QVERIFY(synchronizer->syncState(QStringLiteral("0")));
    QVERIFY(synchronizer->syncState(QStringLiteral("2")));
    QVERIFY(!synchronizer->syncState(QStringLiteral("1")));

    const int stepsBefore = host.editor->undoBuffer()->count();
    kez::ted::gui::EditorPartsDial2 *cutoff = host.unit(0)->splitForm()->cutoff;
    // The value has to differ from the present one, or there would be no change to pass on: a dial
    // at 90 gets 91, a dial at another value gets 90.
    const int value = cutoff->value() == 90 ? 91 : 90;
    cutoff->setValue(value);
    QCOMPARE(host.unit(2)->splitForm()->cutoff->value(), value);
    QCOMPARE(host.container.value(kEditorCutoffItem, {0}, 0), value);
    QCOMPARE(host.container.value(kEditorCutoffItem, {2}, 0), value);
    QVERIFY(host.container.value(kEditorCutoffItem, {1}, 0) != value);
    QCOMPARE(m_rig.heardParameters(),
             (QList<QByteArray>{parameterMessage(PS::Sampling, kEditorCutoffItem, {0}, 0, value),
                                parameterMessage(PS::Sampling, kEditorCutoffItem, {2}, 0, value)}));
    // Both changes go into one undo step, so the single undo below has to take back split 0 and
    // split 2 together.
    QCOMPARE(host.editor->undoBuffer()->count(), stepsBefore + 1);
    host.editor->undoCurrentData();
    QVERIFY(host.container.value(kEditorCutoffItem, {0}, 0) != value);
    QVERIFY(host.container.value(kEditorCutoffItem, {2}, 0) != value);

    // "Sync All On" of one lamp lights every lamp and switches every group.
    {
        // The chooser has to exist before the menu is asked for, so that it is there to pick the
        // entry. The block ends its life before the second chooser is made, so the two are never
        // active together.
        qztest::MenuChooser chooser(QStringLiteral("Sync All On"));
        emit buttons.at(4)->customContextMenuRequested(QPoint(2, 2));
        QCOMPARE(chooser.texts, (QStringList{"Sync All On", "Sync All Off"}));
    }
    for (int i = 0; i < SamplingEditorWidget::SplitCount; ++i) {
        QVERIFY(buttons.at(i)->state());
        QVERIFY(synchronizer->syncState(QString::number(i)));
    }
    qztest::MenuChooser chooser(QStringLiteral("Sync All Off"));
    emit buttons.at(1)->customContextMenuRequested(QPoint(2, 2));
    for (int i = 0; i < SamplingEditorWidget::SplitCount; ++i)
        QVERIFY(!synchronizer->syncState(QString::number(i)));
}

void TestSamplingEditorWidget::detachedWindows()
{
    SamplingHost host;
    QVERIFY(host.showOn(QStringLiteral("Split 1")));
    kez::dman::gui::DetachableTabWidget *tabs = host.form().splitTabWidget;
    tabs->detach(1, true);
    QVERIFY(tabs->isDetached(1));
    QWidget *window = tabs->tabWindow(1);
    // The page is placed inside a window and does not become the window itself.
    QVERIFY(window != host.form().split2);
    QTRY_VERIFY(window->isVisible());
    host.editor->setDetachedWindowVisibles(false);
    QVERIFY(!window->isVisible());
    // Hiding does not put the page back: it stays detached, and the same window returns when the
    // windows are made visible again. Closing the window does put the page back.
    QVERIFY(tabs->isDetached(1));
    host.editor->setDetachedWindowVisibles(true);
    QVERIFY(window->isVisible());
    window->close();
    QTRY_VERIFY(!tabs->isDetached(1));
}

void TestSamplingEditorWidget::grabs()
{
    m_rig.instrument().setParameter(PS::Sampling, kEditorChannelItem, 0, 1);
    SamplingHost host;
    host.editor->loadAllPartValues();
    for (const QString &tab : {QStringLiteral("Split 1"), QStringLiteral("Points"), QStringLiteral("ETC")}) {
        QVERIFY(host.showOn(tab));
        // The tab text goes into the file name in lower case and without its space, so "Split 1"
        // becomes samplingeditor-split1.
        QVERIFY(!saveGrab(*host.editor, QStringLiteral("samplingeditor-") + tab.toLower().remove(' ')).isEmpty());
    }
}

QTEST_MAIN(TestSamplingEditorWidget)
#include "tst_samplingeditorwidget.moc"
