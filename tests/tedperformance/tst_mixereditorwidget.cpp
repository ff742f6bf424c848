/*
 * Checks the mixer page against a virtual instrument: values are stored in a container, shown by
 * the strips and edited through their controls, and the messages the instrument hears are compared
 * with the expected ones. The rig is started once and reset before each test, so messages of one
 * test do not reach the next. Changing the master line switch gives the parts on the line the
 * volume, pan and reverb send of the first such part. Values written with store() are not sent,
 * and the controls do not show them until a load or reload call.
 */
#include "dsplineselectbutton.h"
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editorpartsslider.h"
#include "editorpartsstyle.h"
#include "editorpartsundobufferitem.h"
#include "editortesthost.h"
#include "mixerpagehost.h"
#include "mixereditorwidget.h"
#include "mixerextunitwidget.h"
#include "mixermasterunitwidget.h"
#include "mixerpartunitwidget.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "patchetceffectunitwidget.h"
#include "performanceitemstrings.h"
#include "psdatacontainer.h"
#include "ui_mixereditorwidget.h"
#include "ui_mixerextunitwidget.h"
#include "ui_mixermasterunitwidget.h"
#include "ui_mixerpartunitwidget.h"
#include "ui_patchetceffectunitwidget.h"
#include "undobuffer.h"

#include <QGroupBox>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

using namespace kez::ted::gui;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr int kMixerMasterVolumeId = 2;
constexpr int kMixerMasterLineId = 4;
constexpr int kMixerFineTuneId = 106;
constexpr int kMixerVolumeId = 108;
constexpr int kMixerPanId = 110;
constexpr int kMixerReverbId = 112;
constexpr int kMixerLineSelectId = 114;
constexpr int kMixerInputLineId = 117;
constexpr int kMixerStripCount = 16;
// The order matters: it is the order in which the messages of the master line rule are expected
// and in which a strip lists its linked controls.
const QList<int> kMixerLinkedIds{kMixerVolumeId, kMixerPanId, kMixerReverbId};

// The volume, pan and reverb send of each part, from `first` on.
void storeMixerLinkedValues(tedtest::ShownMixerPage &host, const QList<int> &parts, int first)
{
    // Each part gets three values in a row and the parts lie 17 apart, so a value tells where it
    // came from. With parts 3, 7 and 12 and first 20: 20, 21, 22, then 37, 38, 39, then 54, 55,
    // 56.
    for (int i = 0; i < parts.size(); ++i) {
        int value = first + 17 * i;
        for (int id : kMixerLinkedIds)
            host.store(id, parts.at(i), value++);
    }
}

QByteArray mixerTopMessage(int id, int value)
{
    return tedtest::parameterMessage(PS::Patch, id, {}, 0, value);
}

// Marks every text of the mixer's forms.
class MixerMarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // An empty result sends Qt on to the source text, so only forms whose context starts with
        // Mixer are marked.
        if (!QByteArray(context).startsWith("Mixer"))
            return {};
        return QStringLiteral("T:") + QString::fromUtf8(sourceText);
    }
    // With no file loaded the base class would answer true, and installTranslator() would then
    // return false without announcing a language change.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestMixerEditorWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void masterLineEvensLineParts_data();
    void masterLineEvensLineParts();
    void otherChangesAreIgnored();
    void masterLineOnEffectTabIsOneStep();
    void stripsShareOneSizeAndSyncLamps();
    void scrollAreaAndEffectPlacement();
    void inputAndMasterStrips();
    void partStripEdits();
    void unknownItemReloadsNothing();
    void formTexts();
    void formSizes();
    void pagesAreGrabbed();

private:
    tedtest::InstrumentRig m_rig;
};

void TestMixerEditorWidget::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestMixerEditorWidget::cleanupTestCase()
{
    m_rig.stop();
}

void TestMixerEditorWidget::init()
{
    QVERIFY(m_rig.reset());
}

void TestMixerEditorWidget::masterLineEvensLineParts_data()
{
    QTest::addColumn<QList<int>>("lineParts");
    QTest::addColumn<bool>("masterBefore");
    QTest::addColumn<bool>("toneSignal");
    // The tone signal comes once in each row; its argument is true only when the master is
    // switched on while part index 0 is on the line. The first three rows have index 0 off the
    // line, the fourth switches the master off, and the last one meets both conditions.
    QTest::newRow("none on the line") << QList<int>{} << false << false;
    QTest::newRow("one part") << QList<int>{3} << false << false;
    QTest::newRow("three parts") << QList<int>{3, 7, 12} << false << false;
    QTest::newRow("master off") << QList<int>{0, 3} << true << false;
    QTest::newRow("master and part 1 on") << QList<int>{0, 3} << false << true;
}

void TestMixerEditorWidget::masterLineEvensLineParts()
{
    QFETCH(QList<int>, lineParts);
    QFETCH(bool, masterBefore);
    QFETCH(bool, toneSignal);
    tedtest::ShownMixerPage host;
    // Stored first, so that the rule's run on this unsent write finds no part.
    host.container.setValue(masterBefore ? 1 : 0, kMixerMasterLineId, {}, 0, false);
    host.putOnLine(lineParts);
    storeMixerLinkedValues(host, lineParts, 20);
    host.editor.loadAllPartValues();
    QSignalSpy toneSpy(&host.editor, &MixerEditorWidget::dspStateChangedForTone);
    const int firstPart = lineParts.value(0, -1);
    QList<int> firstValues;
    for (int id : kMixerLinkedIds)
        firstValues.append(firstPart < 0 ? 0 : host.value(id, firstPart));

    // This write is sent and triggers the rule, in both directions: turning the master off evens
    // the parts just as turning it on does.
    host.container.setValue(masterBefore ? 0 : 1, kMixerMasterLineId, {}, 0, true);

    QList<QByteArray> expected{mixerTopMessage(kMixerMasterLineId, masterBefore ? 0 : 1)};
    // Only the first part is heard: for parts 3, 7 and 12 that is the master switch, then 20, 21
    // and 22 for part 3. Parts 7 and 12 take the same values in the container and on screen
    // without a message of their own.
    for (int i = 0; firstPart >= 0 && i < kMixerLinkedIds.size(); ++i)
        expected.append(tedtest::message(kMixerLinkedIds.at(i), firstPart, firstValues.at(i)));
    QCOMPARE(m_rig.heardParameters(), expected);
    QCOMPARE(toneSpy.size(), 1);
    QCOMPARE(toneSpy.at(0).at(0).toBool(), toneSignal);
    for (int part : lineParts) {
        for (int i = 0; i < kMixerLinkedIds.size(); ++i)
            QCOMPARE(host.value(kMixerLinkedIds.at(i), part), firstValues.at(i));
        QCOMPARE(host.stripUi(part).volume->value(), host.stripUi(firstPart).volume->value());
        QCOMPARE(host.stripUi(part).pan->value(), host.stripUi(firstPart).pan->value());
        QCOMPARE(host.stripUi(part).reverbSend->value(), host.stripUi(firstPart).reverbSend->value());
    }
    QCOMPARE(host.value(kMixerVolumeId, 5), 100); // off the line: untouched
    // A write straight to the container makes no undo step, unlike the click on the effect tab
    // tested below.
    QCOMPARE(host.undoSteps(), 0);
}

void TestMixerEditorWidget::otherChangesAreIgnored()
{
    tedtest::ShownMixerPage host;
    host.putOnLine({3, 7, 12});
    storeMixerLinkedValues(host, {3, 7, 12}, 20);
    QSignalSpy toneSpy(&host.editor, &MixerEditorWidget::dspStateChangedForTone);
    // The same item addressed inside block 0 has a key of its own, and the rule must not react to
    // it.
    const QString blockKey = host.container.key(kMixerMasterLineId, {0}, 0);
    QCOMPARE(blockKey, QStringLiteral("0|PATCH_SG_MASTER_LINE_SELECT|0"));
    PsDataContainer toneSet(PS::Tone);
    // The slot is called by name with three near misses: the wrong block, the wrong kind of
    // container and an unknown key. A rename of the slot or of its argument types shows up as a
    // failed QVERIFY.
    for (const auto &[container, key] :
         QList<QPair<PsDataContainer *, QString>>{{&host.container, blockKey},
                                                  {&toneSet, toneSet.key(kMixerMasterLineId, {}, 0)},
                                                  {&host.container, QStringLiteral("NO_SUCH_PARAMETER")}})
        QVERIFY(QMetaObject::invokeMethod(&host.editor, "onPsDataChanged",
                                          Q_ARG(kez::ted::data::PsDataContainer *, container), Q_ARG(QString, key)));
    // A write the raised write block refuses.
    host.container.incrementWriteBlock();
    host.container.setValue(1, kMixerMasterLineId, {}, 0, true);
    host.container.decrementWriteBlock();

    QCOMPARE(toneSpy.size(), 0);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(host.topValue(kMixerMasterLineId), 0);
    // Still 20 + 17 and, below, 20 + 34, so neither part was evened to part 3.
    QCOMPARE(host.value(kMixerVolumeId, 7), 37);
    QCOMPARE(host.value(kMixerVolumeId, 12), 54);
}

void TestMixerEditorWidget::masterLineOnEffectTabIsOneStep()
{
    tedtest::ShownMixerPage host;
    host.putOnLine({3, 7, 12});
    storeMixerLinkedValues(host, {3, 7, 12}, 20);
    host.editor.loadAllPartValues();
    // A click records a step, and the values the rule changes join the same step. One undo
    // therefore has to bring back the switch as well as 37 to 39 for part 7 and 54 to 56 for part
    // 12.
    host.editor.effectUnit()->ui()->lineSelect->click();
    QCOMPARE(host.topValue(kMixerMasterLineId), 1);
    QCOMPARE(host.value(kMixerVolumeId, 7), 20);
    QCOMPARE(host.value(kMixerReverbId, 12), 22);
    QCOMPARE(host.undoSteps(), 1);

    host.editor.undoCurrentData();
    QCOMPARE(host.topValue(kMixerMasterLineId), 0);
    QVERIFY(!host.editor.effectUnit()->ui()->lineSelect->state());
    QCOMPARE(host.value(kMixerVolumeId, 3), 20);
    for (int i = 0; i < kMixerLinkedIds.size(); ++i) {
        QCOMPARE(host.value(kMixerLinkedIds.at(i), 7), 37 + i);
        QCOMPARE(host.value(kMixerLinkedIds.at(i), 12), 54 + i);
    }
    QCOMPARE(host.stripUi(12).volume->value(), 54);
}

void TestMixerEditorWidget::stripsShareOneSizeAndSyncLamps()
{
    tedtest::ShownMixerPage host;
    QList<QWidget *> strips{host.editor.extUnit(), host.editor.masterUnit()};
    for (MixerPartUnitWidget *unit : host.editor.partUnits())
        strips.append(unit);
    QCOMPARE(strips.size(), 18);
    const QSize common = strips.first()->minimumSize();
    for (QWidget *strip : std::as_const(strips)) {
        QCOMPARE(strip->minimumSize(), common);
        QVERIFY(common.width() >= strip->sizeHint().width());
        QVERIFY(common.height() >= strip->sizeHint().height());
    }

    const QList<PartsSyncButton *> buttons = host.editor.syncButtons();
    QCOMPARE(buttons.size(), kMixerStripCount);
    for (int part = 0; part < kMixerStripCount; ++part) {
        QCOMPARE(host.stripUi(part).partGroupBox->title(), QStringLiteral("Part %1").arg(part + 1));
        QCOMPARE(buttons.at(part), host.strip(part)->syncButton());
        // Groups are named by the part index from 0, while the title counts from 1: index 9 is
        // group 9 and Part 10.
        QCOMPARE(buttons.at(part)->groupName(), QString::number(part));
        QVERIFY(!buttons.at(part)->state());
        QVERIFY(!host.editor.partsSynchronizer()->syncState(QString::number(part)));
        QCOMPARE(host.stripUi(part).toneSelect->style(), editorPartsStyle());
        QVERIFY(host.stripUi(part).tone->isHidden());
    }
    QVERIFY(QMetaObject::invokeMethod(buttons.at(9), "syncAllOn"));
    for (int part = 0; part < kMixerStripCount; ++part) {
        QVERIFY(buttons.at(part)->state());
        QVERIFY(host.editor.partsSynchronizer()->syncState(QString::number(part)));
    }
    // Linked strips follow each other.
    host.stripUi(4).chorusSend->setValue(33);
    QCOMPARE(host.value(111, 15), 33);
}

void TestMixerEditorWidget::scrollAreaAndEffectPlacement()
{
    tedtest::ShownMixerPage host;
    host.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    Ui::MixerEditorWidget &ui = *host.editor.ui();
    for (int width : {400, 1600}) {
        host.editor.resize(width, 500);
        QCoreApplication::processEvents();
        QCOMPARE(ui.scrollArea_2->width(), 250);
    }
    QCOMPARE(ui.tabWidget->iconSize(), QSize(1, 16));
    // A hidden tab page is not laid out, so the tab is made current and the events are processed
    // before positions are read.
    ui.tabWidget->setCurrentWidget(ui.effect);
    QCoreApplication::processEvents();
    PatchEtcEffectUnitWidget *effect = host.editor.effectUnit();
    QCOMPARE(effect->parentWidget(), ui.effect);
    QVERIFY(effect->x() <= 12 && effect->y() <= 12);
    QCOMPARE(effect->size(), effect->sizeHint().expandedTo(effect->minimumSize()));
}

void TestMixerEditorWidget::inputAndMasterStrips()
{
    tedtest::ShownMixerPage host;
    QList<QSignalSpy *> spies;
    for (const char *signal : {SIGNAL(part1ToneSent()), SIGNAL(part1234ChangedFromInternal(uint,uint,QString)),
                               SIGNAL(dspStateChangedForTone(bool))})
        spies.append(new QSignalSpy(&host.editor, signal));

    host.editor.extUnit()->ui()->dsp->click();
    QCOMPARE(host.topValue(kMixerInputLineId), 1);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{mixerTopMessage(kMixerInputLineId, 1)});
    for (QSignalSpy *spy : std::as_const(spies))
        QCOMPARE(spy->size(), 0);
    qDeleteAll(spies);

    const int stepsBefore = host.undoSteps();
    host.editor.masterUnit()->ui()->volume->setValue(77);
    // Contains the volume message alone, although the input line message came before it: each call
    // hands over what was heard since the last one.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{mixerTopMessage(kMixerMasterVolumeId, 77)});
    QCOMPARE(host.undoSteps(), stepsBefore + 1);
    EditorPartsUndoBufferItem *step = host.lastStep();
    QVERIFY(step);
    QCOMPARE(step->entries.size(), 1);
    // Entries hold EditorPartsMixin pointers; the cast gives the control the same type, and with
    // it the address of that base part.
    QCOMPARE(step->entries.first().part, static_cast<EditorPartsMixin *>(host.editor.masterUnit()->ui()->volume));
}

void TestMixerEditorWidget::partStripEdits()
{
    tedtest::ShownMixerPage host;
    host.stripUi(5).volume->setValue(66);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{tedtest::message(kMixerVolumeId, 5, 66)});
    QCOMPARE(host.undoSteps(), 1);
    EditorPartsUndoBufferItem *step = host.lastStep();
    QVERIFY(step);
    // Sync is off and just one strip sends, yet the step lists the volume of each of the 16
    // strips, in part order.
    QCOMPARE(step->entries.size(), kMixerStripCount);
    for (int part = 0; part < kMixerStripCount; ++part)
        QCOMPARE(step->entries.at(part).part, static_cast<EditorPartsMixin *>(host.stripUi(part).volume));
    host.editor.undoCurrentData();
    QCOMPARE(host.value(kMixerVolumeId, 5), 100);

    host.stripUi(2).fineTune->setValue(-99);
    // The dial's scale is not the stored one: -99 is stored as 5, and a stored 1018 shows as 99.
    QCOMPARE(host.container.valueText(kMixerFineTuneId, {2}, 0), QStringLiteral("5"));
    host.store(kMixerFineTuneId, 2, 1018);
    host.strip(2)->reloadWidgetByPsId(kMixerFineTuneId);
    QCOMPARE(host.stripUi(2).fineTune->value(), 99);
    QCOMPARE(host.strip(2)->dspLineLinkedParts(),
             (QList<EditorPartsMixin *>{host.stripUi(2).volume, host.stripUi(2).pan, host.stripUi(2).reverbSend}));
}

void TestMixerEditorWidget::unknownItemReloadsNothing()
{
    tedtest::ShownMixerPage host;
    host.store(107, 1, 70); // coarse tune: a control, but not one reloaded by id
    host.store(kMixerVolumeId, 1, 12);
    // These ids match nothing that reloads, so the slider still shows 100 while the container
    // already holds 12.
    for (uint id : {0u, 104u, 107u, 113u, 9999u})
        host.strip(1)->reloadWidgetByPsId(id);
    QCOMPARE(host.stripUi(1).volume->value(), 100);
    QVERIFY(host.strip(1)->partOfPsId(107) == nullptr);
    // Each reload must leave the write block as it found it, or later edits would be refused.
    QCOMPARE(host.container.writeBlock(), 0);
    host.strip(1)->reloadWidgetByPsId(kMixerVolumeId);
    QCOMPARE(host.stripUi(1).volume->value(), 12);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(host.undoSteps(), 0);
}

void TestMixerEditorWidget::formTexts()
{
    tedtest::ShownMixerPage host;
    Ui::MixerEditorWidget &ui = *host.editor.ui();
    // This property does not depend on the language: it stays Mixer while the tab text becomes
    // T:Mixer.
    QCOMPARE(ui.tabWidget->property("ID").toString(), QStringLiteral("Mixer"));
    MixerMarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The language change reaches the page as a posted event.
    QTRY_COMPARE(ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.mixer)), QStringLiteral("T:Mixer"));
    QCOMPARE(ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.effect)), QStringLiteral("T:Effect"));
    QCOMPARE(ui.tabWidget->property("ID").toString(), QStringLiteral("Mixer"));
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(ui.tabWidget->tabText(ui.tabWidget->indexOf(ui.mixer)), QStringLiteral("Mixer"));

    Ui::MixerPartUnitWidget &part = host.stripUi(3);
    // Puts back the raw form texts, which replaces the numbered title Part 4. The number is set
    // outside the form texts, so it is gone after such a call.
    part.retranslateUi(host.strip(3));
    QCOMPARE(part.partGroupBox->title(), QStringLiteral("part"));
    QCOMPARE(part.label_2->text(), QStringLiteral("Coarse\nTune"));
    QCOMPARE(host.editor.extUnit()->ui()->partGroupBox->title(), QStringLiteral("External"));
    QCOMPARE(host.editor.masterUnit()->ui()->partGroupBox->title(), QStringLiteral("Master"));
}

void TestMixerEditorWidget::formSizes()
{
    tedtest::ShownMixerPage host;
    host.editor.resize(900, 600);
    host.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    Ui::MixerPartUnitWidget &part = host.stripUi(0);
    QCOMPARE(part.volume->height(), 80);
    for (QWidget *dial : {static_cast<QWidget *>(part.coarseTune), static_cast<QWidget *>(part.fineTune),
                          static_cast<QWidget *>(part.bendRange), static_cast<QWidget *>(part.reverbSend),
                          static_cast<QWidget *>(part.chorusSend), static_cast<QWidget *>(part.pan)})
        QCOMPARE(dial->size(), QSize(30, 30));
    QCOMPARE(part.partOnOff->height(), 20);
    QCOMPARE(part.dsp->height(), 20);

    // A taller master strip keeps its pan and volume at the bottom.
    MixerMasterUnitWidget *master = host.editor.masterUnit();
    Ui::MixerMasterUnitWidget &masterUi = *master->ui();
    const int tallHeight = master->height() + 200;
    // The minimum height keeps the surrounding layout from shrinking the strip again when the
    // events are processed.
    master->setMinimumHeight(tallHeight);
    master->resize(master->width(), tallHeight);
    QCoreApplication::processEvents();
    QVERIFY(master->height() >= tallHeight);
    const int boxBottom = masterUi.partGroupBox->geometry().bottom();
    // The lower edge of the box is converted to the strip's coordinates, since the box may sit
    // deeper in the form; up to 10 pixels of margin are allowed.
    const int volumeBottom = masterUi.groupBox->mapTo(master, QPoint(0, masterUi.groupBox->height())).y();
    QVERIFY2(boxBottom - volumeBottom <= 10, qPrintable(QStringLiteral("%1 %2").arg(boxBottom).arg(volumeBottom)));
    const int panBottom = masterUi.groupBox_5->mapTo(master, QPoint(0, masterUi.groupBox_5->height())).y();
    QVERIFY(panBottom > master->height() / 2);
}

void TestMixerEditorWidget::pagesAreGrabbed()
{
    tedtest::ShownMixerPage host;
    // Values off their defaults, loaded before the page is shown, give the picture something to
    // display. It is not compared with a reference; an empty answer from the grab is what counts
    // as a failure.
    host.store(kMixerVolumeId, 2, 60);
    host.store(kMixerLineSelectId, 4, 1);
    host.editor.loadAllPartValues();
    host.editor.resize(1100, 560);
    host.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    QVERIFY(!tedtest::saveGrab(host.editor, QStringLiteral("mixerpage")).isEmpty());
    host.editor.ui()->tabWidget->setCurrentWidget(host.editor.ui()->effect);
    QCoreApplication::processEvents();
    QVERIFY(!tedtest::saveGrab(host.editor, QStringLiteral("mixereffect")).isEmpty());
}

QTEST_MAIN(TestMixerEditorWidget)
#include "tst_mixereditorwidget.moc"
