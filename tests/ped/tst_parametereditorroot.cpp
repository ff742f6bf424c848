#include "abstractcommand.h"
#include "datacategories.h"
#include "detachabletabwidget.h"
#include "dspareaswitchinfo.h"
#include "dspeditorwidgetforpublish.h"
#include "editorpartslineedit.h"
#include "editorpartsmixin.h"
#include "editortesthost.h"
#include "parametereditorpage.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "pedtabrig.h"
#include "psdatacontainer.h"
#include "toneareaswitchinfo.h"
#include "tonedspeditorwidget.h"
#include "toneeditorwidget.h"
#include "keyboardcommunicator.h"
#include "mixereditorwidget.h"
#include "patcheditorwidgetforpublish.h"
#include "patchetceffectunitwidget.h"
#include "defaultcontainer.h"
#include "iprencoder.h"
#include "psblobtransfer.h"
#include "undobuffer.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using kez::ped::gui::ParameterEditorPage;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::DspEditorWidget;
using kez::ted::gui::EditorWidgetBase;
using kez::ted::gui::ToneEditorWidget;
namespace PS = kez::dman::sysex::PS;

namespace {

const QString kRootDspListPath = QStringLiteral(":/dsp/dsp.lst");

// One editor on a page of `tab`, prepared and loaded as the tab does it.
void addRootTestPage(ParameterEditorWidget *tab, PS::Category category, kez::dman::data::AreaSwitchInfo *info,
                     EditorWidgetBase *editor)
{
    auto *page = new ParameterEditorPage;
    auto *layout = new QHBoxLayout(page);
    editor->setParent(page);
    layout->addWidget(editor);
    tab->prepareEditor(editor);
    page->appendEditor(editor);
    page->setCategory(category, info);
    tab->addPage(page);
    editor->loadAllPartValues();
}

// The Tone tab with a tone editor and the DSP tab with the DSP editor.
struct DspTwinTabs
{
    ParameterEditorRootWidget root;
    ToneEditorWidget *tone = new ToneEditorWidget;
    DspEditorWidget *dsp = new kez::ted::gui::DspEditorWidgetForPublish;

    DspTwinTabs()
    {
        tone->setDspListPath(kRootDspListPath);
        dsp->setDspListPath(kRootDspListPath);
        addRootTestPage(root.tabTone(), PS::Tone, new kez::dman::data::ToneAreaSwitchInfo(PS::Tone), tone);
        addRootTestPage(root.tabDsp(), PS::Dsp, new kez::dman::data::DspAreaSwitchInfo, dsp);
    }
    DspEditorWidget *toneDsp() const { return tone->toneDspEditor(); }
};


QList<ParameterEditorWidget *> rootTabs(const ParameterEditorRootWidget &root)
{
    return {root.tabPatch(), root.tabTone(), root.tabDsp(), root.tabMixer(), root.tabSpec()};
}

// The parameter writes of one category the instrument heard.
QList<QByteArray> rootWritesOf(const QList<QByteArray> &heard, int category)
{
    QList<QByteArray> writes;
    for (const QByteArray &msg : heard) {
        if (msg.size() > kez::dman::sysex::BodyOffset && quint8(msg.at(kez::dman::sysex::BodyOffset)) == category)
            writes.append(msg);
    }
    return writes;
}

// The request for part 1's tone number, the first read of every query of
// part 1's timbre type.
QByteArray part1ToneNumberRequest()
{
    kez::dman::sysex::IPREncoder ipr(PS::Patch, PS::User);
    ipr.setId(105);
    ipr.setBlockNumbers(0, 0, 0, 0);
    QByteArray bytes;
    ipr.encode(bytes);
    return bytes;
}

bool rootImagesEqual(const QIcon &a, const QIcon &b)
{
    return a.pixmap(16).toImage() == b.pixmap(16).toImage();
}

} // namespace

class TestParameterEditorRoot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void syncDspDataFrom();
    void initializeProgressAndData();
    void lateTonePageTakesWhatTheTabsPassedOn();
    void structure();
    void toneTabWiring();
    void relays();
    void areaSwitch_data();
    void areaSwitch();
    void areaSwitchNested();
    void detachedWindows();
    void grabTabs();
    void toneSelectionAsksTimbreTypeOnce_data();
    void toneSelectionAsksTimbreTypeOnce();
    void dspListAsksPart1OnceWhenShown_data();
    void dspListAsksPart1OnceWhenShown();
    void connectionLeavesNoUndoStepOnAnyPage();

private:
    tedtest::InstrumentRig m_rig;
    std::unique_ptr<ParameterEditorRootWidget> m_page;
    QList<double> m_progress;
};

void TestParameterEditorRoot::initTestCase()
{
    QVERIFY(pedtest::startProgramCommunicatorRig(m_rig));
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(150);
    m_page = std::make_unique<ParameterEditorRootWidget>();
    connect(m_page.get(), &ParameterEditorRootWidget::signalInitializeProgress, this,
            [this](double value) { m_progress.append(value); });
    QVERIFY(pedtest::buildAndShowRoot(m_rig, *m_page));
}

void TestParameterEditorRoot::cleanupTestCase()
{
    m_page.reset();
    m_rig.stop();
}

void TestParameterEditorRoot::initializeProgressAndData()
{
    const QList<double> expected{0.0, 0.4, 0.45, 0.7, 1.0};
    QCOMPARE(m_progress.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(qAbs(m_progress.at(i) - expected.at(i)) < 1e-9, qPrintable(QString::number(i)));

    QVERIFY(!kez::ted::gui::UndoBuffer::isAllSuspended());
    int containers = 0;
    for (ParameterEditorWidget *tab : rootTabs(*m_page)) {
        for (ParameterEditorPage *page : tab->pages()) {
            for (EditorWidgetBase *editor : page->editors()) {
                const kez::ted::gui::UndoBuffer *undo = editor->undoBuffer();
                QVERIFY(!undo || undo->isCursorAtFirst());
                PsDataContainer *set = editor->psDataContainer();
                QVERIFY(set);
                QCOMPARE(set->reference(), set->values());
                ++containers;
            }
        }
    }
    // Ten Tone-tab editors, DSP, performance, mixer and setting.
    QCOMPARE(containers, 14);
}

void TestParameterEditorRoot::lateTonePageTakesWhatTheTabsPassedOn()
{
    constexpr uint patchPart1ChorusSend = 111;
    constexpr int toneChorusSend = 0;
    constexpr int toneLineSelect = 4;
    ParameterEditorRootWidget root;
    QVERIFY(pedtest::buildAndShowRoot(m_rig, root));
    // Only the page shown at the start is built with the tab.
    QCOMPARE(root.tabTone()->madePages().size(), 1);
    QCOMPARE(root.tabTone()->pageCategories().size(), 5);

    // Part 1's chorus send and a lit DSP line reach the tones before the
    // melody page exists.
    root.relayMixerPartValue(0, patchPart1ChorusSend, QStringLiteral("77"));
    emit root.lineSelectStateChanged_PatchToTone(true);
    const QMap<QString, QString> performance = root.performanceEditor()->psDataContainer()->values();
    const QMap<QString, QString> mixer = root.mixerEditor()->psDataContainer()->values();
    m_rig.heard();

    ParameterEditorPage *melody = root.tabTone()->pageOf(PS::Melody);
    QVERIFY(melody);
    QCOMPARE(melody->category(), PS::Melody);
    QCOMPARE(root.tabTone()->madePages().size(), 2);
    QCOMPARE(root.tabTone()->pageOf(PS::Melody), melody);
    auto *tone = qobject_cast<ToneEditorWidget *>(melody->editors().value(1));
    QVERIFY(tone);
    QCOMPARE(tone->psDataContainer()->valueText(toneChorusSend, {}, 0), QStringLiteral("77"));
    QCOMPARE(tone->psDataContainer()->value(toneLineSelect, {}, 0), 1);
    // Its template reached neither the other tabs nor the instrument, and
    // nothing is marked edited.
    QCOMPARE(root.performanceEditor()->psDataContainer()->values(), performance);
    QCOMPARE(root.mixerEditor()->psDataContainer()->values(), mixer);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
    QVERIFY(!root.tabTone()->isParameterEdited());

    // From now on it is linked as the first page is: both ways.
    root.relayMixerPartValue(0, patchPart1ChorusSend, QStringLiteral("33"));
    QCOMPARE(tone->psDataContainer()->valueText(toneChorusSend, {}, 0), QStringLiteral("33"));
    QSignalSpy zone(&root, &ParameterEditorRootWidget::zonePart1234Changed);
    tone->psDataContainer()->setValueText(QStringLiteral("21"), toneChorusSend, {}, 0, false);
    QCOMPARE(zone.size(), 1);
    QCOMPARE(zone.first().at(2).toString(), QStringLiteral("21"));
    // Every page is there when asked for, in the tab's order.
    QCOMPARE(root.tabTone()->pages().size(), 5);
    QCOMPARE(root.tabTone()->pages().at(3), melody);
}

void TestParameterEditorRoot::structure()
{
    auto *tabs = m_page->findChild<kez::dman::gui::DetachableTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    QStringList labels;
    for (int i = 0; i < tabs->count(); ++i)
        labels.append(tabs->tabText(i));
    QCOMPARE(labels, (QStringList{"Performance", "Tone", "DSP", "Mixer", "Setting"}));
    QVERIFY(rootImagesEqual(tabs->tabIcon(0), kez::dman::data::PatchDataCategory::instance()->icon16()));
    for (ParameterEditorWidget *tab : rootTabs(*m_page))
        QVERIFY2(!tab->pages().isEmpty(), qPrintable(tab->objectName()));

    const QList<ParameterEditorPage *> tonePages = m_page->tabTone()->pages();
    QList<int> categories;
    for (ParameterEditorPage *page : tonePages) {
        categories.append(page->category());
        QCOMPARE(page->editors().size(), 2);
        QCOMPARE(page->editors().at(0)->psCategory(), page->category());
        auto *tone = qobject_cast<ToneEditorWidget *>(page->editors().at(1));
        QVERIFY(tone);
        QVERIFY(tone->isHidden());
        QVERIFY(!tone->syncPartEnabled);
        QCOMPARE(page->nameEdit(), static_cast<QLineEdit *>(tone->nameLineEdit()));
    }
    QCOMPARE(categories, (QList<int>{PS::Synth, PS::LayerTone, PS::Drawbar, PS::Melody, PS::Drum}));
    QVERIFY(m_page->tabDsp()->property("RESIZE_AT_DETACH").toBool());
    QVERIFY(m_page->tabSpec()->property("RESIZE_AT_DETACH").toBool());
    QVERIFY(!m_page->tabTone()->property("RESIZE_AT_DETACH").toBool());
    QVERIFY(m_page->performanceEditor());
    QVERIFY(m_page->mixerEditor());
}

void TestParameterEditorRoot::toneTabWiring()
{
    const QList<ParameterEditorPage *> tonePages = m_page->tabTone()->pages();
    QSignalSpy toneChanges(m_page.get(), &ParameterEditorRootWidget::tonePsDataChanged);
    for (ParameterEditorPage *page : tonePages) {
        auto *tone = static_cast<ToneEditorWidget *>(page->editors().at(1));
        PsDataContainer *set = tone->psDataContainer();
        const int before = int(toneChanges.size());
        set->setValueText(QStringLiteral("21"), int(tone->toneDspEditor()->revSendItemId()), {}, 0, false);
        QCOMPARE(int(toneChanges.size()) - before, page->category() == PS::Drawbar ? 1 : 0);
    }
    auto *dsp = static_cast<DspEditorWidget *>(m_page->tabDsp()->pages().at(0)->editors().at(0));
    PsDataContainer *dspSet = dsp->psDataContainer();
    const int dspRevSend = int(dsp->revSendItemId());
    auto *drawbarTone = static_cast<ToneEditorWidget *>(tonePages.at(2)->editors().at(1));
    PsDataContainer *drawbarSet = drawbarTone->psDataContainer();
    const int toneRevSend = int(drawbarTone->toneDspEditor()->revSendItemId());
    m_page->tabTone()->setSelection(PS::Drawbar, PS::Preset, 0);
    // Back to nothing selected afterwards, for the tests that follow.
    const auto unselect = qScopeGuard([this] {
        m_page->tabDsp()->setSelection(PS::Dsp, PS::Preset, -1);
        m_page->tabTone()->setSelection(PS::Synth, PS::Preset, -1);
    });

    // While the DSP tab shows a DSP entry of its own, neither copies the other.
    m_page->tabDsp()->setSelection(PS::Dsp, PS::Preset, 6);
    const QString dspOwn = dspSet->valueText(dspRevSend, {}, 0);
    drawbarSet->setValueText(QStringLiteral("33"), toneRevSend, {}, 0, false);
    QCOMPARE(dspSet->valueText(dspRevSend, {}, 0), dspOwn);
    QVERIFY(!m_page->tabDsp()->isParameterEdited());
    dspSet->setValueText(QStringLiteral("44"), dspRevSend, {}, 0, false);
    QCOMPARE(drawbarSet->valueText(toneRevSend, {}, 0), QStringLiteral("33"));

    // While it shows the tone's own DSP, a DSP tab change reaches only the
    // Drawbar page's tone, and that tone's change the DSP tab.
    m_page->tabDsp()->setSelection(PS::Dsp, PS::MemType(ParameterEditorWidget::SpecialMemType), 0);
    dspSet->setValueText(QStringLiteral("77"), dspRevSend, {}, 0, false);
    for (ParameterEditorPage *page : tonePages) {
        auto *tone = static_cast<ToneEditorWidget *>(page->editors().at(1));
        const QString sent = tone->psDataContainer()->valueText(int(tone->toneDspEditor()->revSendItemId()), {}, 0);
        QCOMPARE(sent, page->category() == PS::Drawbar ? QStringLiteral("77") : QStringLiteral("21"));
    }
    drawbarSet->setValueText(QStringLiteral("55"), toneRevSend, {}, 0, false);
    QCOMPARE(dspSet->valueText(dspRevSend, {}, 0), QStringLiteral("55"));
}

void TestParameterEditorRoot::relays()
{
    QStringList events;
    {
        // The recorders go with their context at the end of the block.
        QObject recorders;
        connect(m_page.get(), &ParameterEditorRootWidget::mixerPart1234Changed, &recorders,
                [&events](uint part, uint id, const QString &text) {
                    events.append(QStringLiteral("mixer %1 %2 %3").arg(part).arg(id).arg(text));
                });
        connect(m_page.get(), &ParameterEditorRootWidget::zonePart1234Changed, &recorders,
                [&events](uint part, uint id, const QString &text) {
                    events.append(QStringLiteral("zone %1 %2 %3").arg(part).arg(id).arg(text));
                });
        m_page->onToneParameterChanged(5, QStringLiteral("40"));
        QCOMPARE(events, QStringList());
        // The tone editors, the performance and the mixer take the send too;
        // what they report of it as their own change goes no further.
        m_page->onToneParameterChanged(1, QStringLiteral("40"));
        QCOMPARE(events, (QStringList{"mixer 0 112 40", "zone 0 112 40"}));
        events.clear();
        m_page->onToneParameterChanged(0, QStringLiteral("12"));
        QCOMPARE(events, (QStringList{"mixer 0 111 12", "zone 0 111 12"}));
    }

    // A DSP number chosen on the performance's effect unit shows on the mixer's, sent once.
    auto *performanceDsp = m_page->performanceEditor()->effectUnit()->findChild<QComboBox *>(QStringLiteral("dspSetup"));
    auto *mixerDsp = m_page->mixerEditor()->effectUnit()->findChild<QComboBox *>(QStringLiteral("dspSetup"));
    QVERIFY(performanceDsp && mixerDsp);
    QCOMPARE(m_page->performanceEditor()->effectUnit()->linkedEffectUnit(), m_page->mixerEditor()->effectUnit());
    QCOMPARE(m_page->mixerEditor()->effectUnit()->linkedEffectUnit(), m_page->performanceEditor()->effectUnit());
    m_rig.heard();
    const int index = performanceDsp->currentIndex() == 5 ? 6 : 5;
    performanceDsp->setCurrentIndex(index);
    QCOMPARE(mixerDsp->currentIndex(), index);
    const QList<QByteArray> writes = rootWritesOf(m_rig.heardParameters(), PS::Patch);
    QCOMPARE(writes.size(), 1);
}

void TestParameterEditorRoot::areaSwitch_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("memType");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("failRead");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("writesBack");
    QTest::addColumn<int>("dspSetting"); // the instrument's after the switch
    // Whether the instrument loses the tone's sends and line select while
    // the tabs follow; only what it lost is written back.
    QTest::addColumn<bool>("lost");

    QTest::newRow("DSP preset 1") << int(PS::Dsp) << int(PS::Preset) << 0 << false << QStringList{"dsp 1"} << false
                                  << 1 << true;
    QTest::newRow("DSP user 2") << int(PS::Dsp) << int(PS::Store) << 1 << false << QStringList{"dsp 102"} << false
                                << 102 << true;
    QTest::newRow("DSP special") << int(PS::Dsp) << -1 << 0 << false << QStringList{"dsp 0"} << false << 0 << true;
    const kez::dman::data::ToneAreaSwitchInfo melody(PS::Melody);
    const int melodyTone = ParameterEditorWidget::switchValue(PS::Melody, PS::Preset, 3, melody);
    QTest::newRow("tone switch") << int(PS::Melody) << int(PS::Preset) << 3 << false
                                 << QStringList{QStringLiteral("tone %1").arg(melodyTone), "dsp 0"} << true << 0
                                 << true;
    // An instrument that keeps the performance's DSP entry across a tone
    // switch: the DSP tab follows it, and that is what is announced.
    QTest::newRow("tone switch, DSP entry kept") << int(PS::Melody) << int(PS::Preset) << 3 << false
                                                 << QStringList{QStringLiteral("tone %1").arg(melodyTone), "dsp 7"}
                                                 << true << 7 << true;
    QTest::newRow("tone switch, nothing lost")
        << int(PS::Melody) << int(PS::Preset) << 3 << false
        << QStringList{QStringLiteral("tone %1").arg(melodyTone), "dsp 0"} << false << 0 << false;
    QTest::newRow("tone special") << int(PS::Melody) << -1 << 0 << false << QStringList{"tone 0", "dsp 0"} << true
                                  << 0 << true;
    QTest::newRow("failed send read") << int(PS::Melody) << int(PS::Preset) << 3 << true
                                      << QStringList{QStringLiteral("tone %1").arg(melodyTone), "dsp 0"} << false << 0
                                      << true;
    QTest::newRow("setting") << int(PS::Spec) << int(PS::Preset) << 0 << false << QStringList{} << false << 0 << true;
}

void TestParameterEditorRoot::areaSwitch()
{
    QFETCH(int, category);
    QFETCH(int, memType);
    QFETCH(int, number);
    QFETCH(bool, failRead);
    QFETCH(QStringList, events);
    QFETCH(bool, writesBack);
    QFETCH(int, dspSetting);
    QFETCH(bool, lost);
    pedtest::TabMessages messages;
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    // The DSP the instrument uses, which the DSP tab reads when it follows a tone switch.
    instrument.setParameter(PS::Patch, 131, 0, quint32(dspSetting));
    instrument.setArea(PS::Dsp, PS::User, 0, kez::ted::data::encodePsDataContainer(PsDataContainer(PS::Dsp)));
    const auto unselect = qScopeGuard([this] { m_page->tabDsp()->setSelection(PS::Dsp, PS::Preset, -1); });
    instrument.setParameter(PS::Tone, 1, 0, 33);
    instrument.setParameter(PS::Tone, 0, 0, 22);
    instrument.setParameter(PS::Tone, 4, 0, 1);
    qztest::InstrumentFaults faults;
    if (failRead)
        faults.silentKeys.insert({PS::Tone, 0});
    instrument.setFaults(faults);
    QStringList seen;
    m_rig.heard();
    {
        QObject recorders;
        connect(m_page.get(), &ParameterEditorRootWidget::part1ToneAreaChanged, &recorders,
                [&seen, &instrument, lost](int n) {
                    seen.append(QStringLiteral("tone %1").arg(n));
                    if (!lost)
                        return;
                    for (const int id : {0, 1, 4})
                        instrument.setParameter(PS::Tone, id, 0, 0);
                });
        connect(m_page.get(), &ParameterEditorRootWidget::dspAreaChanged, &recorders,
                [&seen](int n) { seen.append(QStringLiteral("dsp %1").arg(n)); });
        m_page->propagateKeyboardCurrentAreaChanging(PS::Category(category), PS::MemType(memType), number);
    }
    // The tone branch lets the DSP tab follow first, which may report its own switch.
    QCOMPARE(seen.mid(seen.size() - events.size()), events);
    if (category == PS::Dsp || category == PS::Spec)
        QCOMPARE(seen, events);
    const QList<QByteArray> expected = writesBack
            ? QList<QByteArray>{qztest::parameterMessage(PS::Tone, 1, {}, 0, 33),
                                qztest::parameterMessage(PS::Tone, 0, {}, 0, 22),
                                qztest::parameterMessage(PS::Tone, 4, {}, 0, 1)}
            : QList<QByteArray>{};
    QCOMPARE(rootWritesOf(m_rig.heardParameters(), PS::Tone), expected);
    instrument.setFaults({});
    QVERIFY(pedtest::modalWidgetsClosed());
}

void TestParameterEditorRoot::areaSwitchNested()
{
    pedtest::TabMessages messages;
    m_rig.instrument().setParameter(PS::Patch, 131, 0, 7);
    m_rig.instrument().setParameter(PS::Patch, 4, 0, 1);
    int toneSwitches = 0;
    m_rig.heard();
    {
        QObject nesting;
        connect(m_page.get(), &ParameterEditorRootWidget::part1ToneAreaChanged, &nesting, [this, &toneSwitches] {
            if (++toneSwitches > 1)
                return;
            m_page->propagateKeyboardCurrentAreaChanging(PS::Drum, PS::Preset, 1);
            m_page->propagateKeyboardCurrentAreaChanging(PS::Patch, PS::Preset, 1);
        });
        // The Tone tab following the performance finds an instrument whose
        // DSP settings the tone took.
        connect(m_page->tabTone(), &ParameterEditorWidget::keyboardCurrentAreaChanged, &nesting, [this] {
            m_rig.instrument().setParameter(PS::Patch, 131, 0, 0);
            m_rig.instrument().setParameter(PS::Patch, 4, 0, 0);
        });
        m_page->propagateKeyboardCurrentAreaChanging(PS::Synth, PS::Preset, 2);
    }
    // The nested tone notification is dropped; the performance's is followed:
    // its DSP settings are written back.
    QCOMPARE(toneSwitches, 1);
    const QList<QByteArray> patchWrites = rootWritesOf(m_rig.heardParameters(), PS::Patch);
    QVERIFY(patchWrites.contains(qztest::parameterMessage(PS::Patch, 131, {}, 0, 7)));
    QVERIFY(patchWrites.contains(qztest::parameterMessage(PS::Patch, 4, {}, 0, 1)));
    QVERIFY(pedtest::modalWidgetsClosed());
}

void TestParameterEditorRoot::detachedWindows()
{
    // A detached tab of an editor on each tab that has one.
    QList<QWidget *> windows;
    for (ParameterEditorWidget *tab : {m_page->tabTone(), m_page->tabPatch(), m_page->tabMixer()}) {
        QWidget *shownPage = tab->findChild<QStackedWidget *>(QStringLiteral("pages"))->currentWidget();
        auto *tabs = shownPage->findChild<kez::dman::gui::DetachableTabWidget *>();
        QVERIFY2(tabs, qPrintable(tab->objectName()));
        tabs->detach(tabs->count() - 1, true);
        QWidget *window = tabs->tabWindow(tabs->count() - 1);
        QVERIFY2(window && window->isVisible(), qPrintable(tab->objectName()));
        windows.append(window);
    }
    m_page->setDetachedWindowVisibles(false);
    for (QWidget *window : windows)
        QVERIFY(!window->isVisible());
    m_page->setDetachedWindowVisibles(true);
    for (QWidget *window : windows)
        QVERIFY(window->isVisible());
}

void TestParameterEditorRoot::grabTabs()
{
    auto *tabs = m_page->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        tedtest::saveGrab(*m_page, QStringLiteral("parametereditorroot-%1").arg(i));
    }
    tabs->setCurrentIndex(0);
}

void TestParameterEditorRoot::syncDspDataFrom()
{
    DspTwinTabs tabs;
    PsDataContainer *dspSet = tabs.dsp->psDataContainer();
    PsDataContainer *toneSet = tabs.toneDsp()->psDataContainer();
    const int dspAlgorithm = int(tabs.dsp->algorithmItemId());
    const int toneAlgorithm = int(tabs.toneDsp()->algorithmItemId());
    const int dspParameter = int(tabs.dsp->parameter7ItemId());
    const int toneParameter = int(tabs.toneDsp()->parameter7ItemId());

    // While the DSP tab shows a DSP entry, a file loaded into either tab
    // leaves the other as it is.
    tabs.root.tabDsp()->setSelection(PS::Dsp, PS::Preset, 2);
    toneSet->setValueText(QStringLiteral("Chorus-Auto Pan"), toneAlgorithm, {}, 0, false);
    dspSet->setValueText(QStringLiteral("Wah"), dspAlgorithm, {}, 0, false);
    tabs.root.syncDspDataFrom(tabs.root.tabTone());
    QCOMPARE(dspSet->valueText(dspAlgorithm, {}, 0), QStringLiteral("Wah"));
    tabs.root.syncDspDataFrom(tabs.root.tabDsp());
    QCOMPARE(toneSet->valueText(toneAlgorithm, {}, 0), QStringLiteral("Chorus-Auto Pan"));

    // While it shows the tone's own DSP, they keep one DSP between them.
    tabs.root.tabDsp()->setSelection(PS::Dsp, PS::MemType(ParameterEditorWidget::SpecialMemType), 0);
    // A file loaded into the Tone tab: the DSP tab takes the tone's DSP values, named from the algorithm.
    toneSet->setValueText(QStringLiteral("Chorus-Auto Pan"), toneAlgorithm, {}, 0, false);
    toneSet->setValueText(QStringLiteral("100"), toneParameter, {}, 1, false);
    tabs.root.syncDspDataFrom(tabs.root.tabTone());
    QCOMPARE(dspSet->valueText(dspAlgorithm, {}, 0), QStringLiteral("Chorus-Auto Pan"));
    QCOMPARE(dspSet->valueText(dspParameter, {}, 1), QStringLiteral("100"));
    QCOMPARE(tabs.dsp->nameLineEdit()->text(), tabs.dsp->currentAlgorithm()->shortName);
    QVERIFY(!tabs.dsp->nameLineEdit()->text().isEmpty());

    // And back from the DSP tab.
    dspSet->setValueText(QStringLiteral("30"), dspParameter, {}, 1, false);
    tabs.root.syncDspDataFrom(tabs.root.tabDsp());
    QCOMPARE(toneSet->valueText(toneParameter, {}, 1), QStringLiteral("30"));
    QCOMPARE(tabs.toneDsp()->nameLineEdit()->text(), tabs.toneDsp()->currentAlgorithm()->shortName);

    // Other tabs change nothing.
    dspSet->setValueText(QStringLiteral("55"), dspParameter, {}, 1, false);
    for (ParameterEditorWidget *tab : {tabs.root.tabPatch(), tabs.root.tabMixer(), tabs.root.tabSpec()})
        tabs.root.syncDspDataFrom(tab);
    QCOMPARE(toneSet->valueText(toneParameter, {}, 1), QStringLiteral("30"));
}

// Selecting data loads many editors that each want part 1's timbre type; the
// instrument is asked before the switch and once after it, not per editor.
void TestParameterEditorRoot::toneSelectionAsksTimbreTypeOnce_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("number");
    QTest::newRow("synth") << int(PS::Synth) << 2;
    QTest::newRow("drum") << int(PS::Drum) << 1;
}

void TestParameterEditorRoot::toneSelectionAsksTimbreTypeOnce()
{
    QFETCH(int, category);
    QFETCH(int, number);
    pedtest::TabMessages messages;
    // The instrument's current data, so that the selection loads every editor.
    for (const PS::Category set : {PS::Category(category), PS::Tone, PS::Dsp}) {
        PsDataContainer values(set);
        tedtest::fillWithDefaults(values);
        m_rig.instrument().setArea(set, PS::User, 0, kez::ted::data::encodePsDataContainer(values));
    }
    m_rig.heard();
    QVERIFY(m_page->tabTone()->onSelectData(PS::Category(category), PS::Preset, number));
    const QList<QByteArray> heard = m_rig.heard();
    const qsizetype asked = std::count(heard.cbegin(), heard.cend(), part1ToneNumberRequest());
    qInfo("part 1's tone number asked %d times", int(asked));
    QVERIFY(asked >= 1);
    QVERIFY2(asked <= 2, qPrintable(QString::number(asked)));
    QVERIFY(pedtest::modalWidgetsClosed());
}

void TestParameterEditorRoot::dspListAsksPart1OnceWhenShown_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("answering instrument") << true;
    QTest::newRow("silent instrument") << false;
}

// After a connection the DSP tab's algorithm list follows part 1's tone once
// the tab shows: a hidden tab asks the instrument nothing, the shown one asks
// once, whether the instrument answers or not, and showing it again asks
// nothing more.
void TestParameterEditorRoot::dspListAsksPart1OnceWhenShown()
{
    QFETCH(bool, answers);
    constexpr int timbreTypeId = 6;
    constexpr int soloSynthTimbreType = 5;
    auto *tabs = m_page->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    auto *dsp = qobject_cast<DspEditorWidget *>(m_page->tabDsp()->editorOfCategory(PS::Dsp));
    QVERIFY(tabs && dsp);
    const auto restore = qScopeGuard([this, tabs] {
        m_rig.instrument().setFaults({});
        tabs->setCurrentIndex(0);
    });
    // The normal algorithms offered, while the instrument to connect plays a solo synth.
    tabs->setCurrentWidget(m_page->tabPatch());
    dsp->filterAlgorithmList(0);
    m_rig.instrument().setParameter(PS::Tone, timbreTypeId, 0, soloSynthTimbreType);
    qztest::InstrumentFaults faults;
    faults.silent = !answers;
    m_rig.instrument().setFaults(faults);
    // The requests of part 1's tone number heard since the last reset.
    int asked = 0;
    const auto askedSoFar = [this, &asked] {
        const QList<QByteArray> heard = m_rig.heard();
        asked += int(std::count(heard.cbegin(), heard.cend(), part1ToneNumberRequest()));
        return asked;
    };
    m_rig.heard();

    emit m_page->midiDeviceConnectionSucceeded();
    QCoreApplication::processEvents();
    QCOMPARE(askedSoFar(), 0);
    tabs->setCurrentWidget(m_page->tabDsp());
    QTRY_COMPARE(askedSoFar(), 1);
    QCOMPARE(dsp->algorithmListMode(),
             answers ? DspEditorWidget::SoloSynthAlgorithms : DspEditorWidget::NormalAlgorithms);
    tabs->setCurrentWidget(m_page->tabPatch());
    tabs->setCurrentWidget(m_page->tabDsp());
    QCoreApplication::processEvents();
    QCOMPARE(askedSoFar(), 1);
}

// A connection leaves no step to undo or redo on any page of a tab, also on
// a page the tab did not show then: back on that page, as the Tone tab goes
// back when part 1 plays its timbre again, Undo takes back the edits made
// since and writes nothing older to the new instrument.
void TestParameterEditorRoot::connectionLeavesNoUndoStepOnAnyPage()
{
    ParameterEditorWidget *tone = m_page->tabTone();
    QVERIFY(tone->setSelection(PS::Melody, PS::Store, 3));
    EditorWidgetBase *melody = tone->editorOfCategory(PS::Melody);
    QVERIFY(melody);
    QAbstractSlider *control = nullptr;
    for (kez::ted::gui::EditorPartsMixin *part : melody->allParts()) {
        control = qobject_cast<QAbstractSlider *>(part->widget());
        if (control && part->isUndoTarget())
            break;
        control = nullptr;
    }
    QVERIFY(control);
    const auto turn = [control] {
        control->setValue(control->value() < control->maximum() ? control->value() + 1 : control->value() - 1);
    };
    turn();
    QVERIFY(melody->canUndo());
    QVERIFY(tone->setSelection(PS::Synth, PS::Preset, 0));

    emit m_page->midiDeviceConnectionSucceeded();
    QVERIFY(tone->setSelection(PS::Melody, PS::Store, 3));
    auto *undo = tone->findChild<QToolButton *>(QStringLiteral("undo"));
    QVERIFY(undo);
    QVERIFY(!undo->isEnabled());
    turn();
    m_rig.heard();
    undo->click();
    QCOMPARE(m_rig.heardParameters().size(), 1);
    QVERIFY(!undo->isEnabled());
    undo->click();
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
}

QTEST_MAIN(TestParameterEditorRoot)

#include "tst_parametereditorroot.moc"
