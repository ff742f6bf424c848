#include "boxwatcher.h"
#include "editdataselector.h"
#include "editorwidgetbase.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "modalanswerer.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "psbitplacement.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "psparameterid.h"
#include "psparameterpath.h"
#include "pstypes.h"

#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using kez::ped::gui::EditDataSelector;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;
using kez::dman::sysex::BlockNumber;

namespace {

// Chooses area `row` of the memory (the radio button "user" or "preset") in
// the data selector (first the timbre, when the tab edits tones) and presses OK.
ModalAnswerer<EditDataSelector>::Answer chooseArea(const QString &timbre, int row,
                                                   const QString &memory = QStringLiteral("user"))
{
    return [timbre, row, memory](EditDataSelector *dialog) {
        if (!timbre.isEmpty())
            dialog->findChild<QRadioButton *>(timbre)->click();
        if (auto *button = dialog->findChild<QRadioButton *>(memory); button->isVisibleTo(dialog))
            button->click();
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("dataList"));
        list->setCurrentItem(list->topLevelItem(row));
        dialog->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    };
}

// A value of the parameter other than `other`, within its range.
int otherValue(PS::Category category, int id, int other)
{
    const PsParameterAttrib &attrib = PsGetParameterAttrib(category, id);
    const int span = int(attrib.max - attrib.min) + 1;
    return int(attrib.min) + (other - int(attrib.min) + 1 + span / 2) % span;
}

} // namespace

// Each tab of the parameter-edit page in the built window against an
// instrument whose memory is full: choose an area, edit, store, receive.
class TestMainWindowEditData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void selectEditStoreReceive_data();
    void selectEditStoreReceive();

private:
    ParameterEditorRootWidget *page() const { return m_rig.parameterEditorPage(); }
    ParameterEditorWidget *tabNamed(const QString &name) const;
    // The instrument's value of the parameter in a set, through the codec.
    int instrumentValue(PS::Category category, int memoryType, int number, const QString &key) const;
    // Receives the tab's data from the instrument through its reload button.
    void receive(ParameterEditorWidget *tab);

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowEditData::initTestCase()
{
    m_rig.withParameterEditor = true;
    QVERIFY(m_rig.start());
}

void TestMainWindowEditData::cleanupTestCase()
{
    m_rig.stop();
}

void TestMainWindowEditData::init()
{
    m_rig.prepare();
    m_rig.instrument().fillMemory();
}

void TestMainWindowEditData::cleanup()
{
    m_rig.tearDown();
}

ParameterEditorWidget *TestMainWindowEditData::tabNamed(const QString &name) const
{
    for (ParameterEditorWidget *tab :
         {page()->tabPatch(), page()->tabTone(), page()->tabDsp(), page()->tabMixer(), page()->tabSpec()}) {
        if (tab->objectName() == name)
            return tab;
    }
    return nullptr;
}

int TestMainWindowEditData::instrumentValue(PS::Category category, int memoryType, int number,
                                            const QString &key) const
{
    const QByteArray data = m_rig.loopback->instrument().area(category, memoryType, number).data;
    return int(kez::ted::data::decodePsBlob(category, data).value(key, 0xFFFFFFFF));
}

void TestMainWindowEditData::receive(ParameterEditorWidget *tab)
{
    auto *reload = tab->findChild<QToolButton *>(QStringLiteral("reloadData"));
    QVERIFY(reload && reload->isVisible());
    if (!reload->menu()) {
        reload->click(); // the mixer's button receives
        return;
    }
    emit reload->menu()->aboutToShow();
    const QList<QAction *> actions = reload->menu()->actions();
    QCOMPARE(actions.size(), 2);
    QVERIFY(actions.at(1)->text().startsWith(QLatin1String("Receive from ")));
    actions.at(1)->trigger();
}

void TestMainWindowEditData::selectEditStoreReceive_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("timbre");   // the data selector's timbre, for tones
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<BlockNumber>("blocks");
    QTest::addColumn<int>("area");         // area chosen; -1: the tab has no data selector
    QTest::addColumn<bool>("preset");      // the area chosen is a preset, not a user area
    QTest::addColumn<int>("storeArea");    // user area stored into; -1: the tab stores nothing
    QTest::newRow("performance") << "tabPatch" << int(PS::Patch) << QString() << "PATCH_SG_PART_VOLUME"
                                 << BlockNumber{0} << 2 << false << 5;
    QTest::newRow("tone") << "tabTone" << int(PS::Synth) << "soloSynth" << "SYNTH_EXT_OSC_ORIGINAL_KEY"
                          << BlockNumber{} << 3 << false << 7;
    QTest::newRow("drum preset") << "tabTone" << int(PS::Drum) << "pcmDrum" << "DRUM_LFO_VIB_RATE"
                                 << BlockNumber{} << 3 << true << 2;
    QTest::newRow("dsp") << "tabDsp" << int(PS::Dsp) << QString() << "DSP_DSP_REV_SEND" << BlockNumber{} << 1
                         << false << 4;
    QTest::newRow("mixer") << "tabMixer" << int(PS::Patch) << QString() << "PATCH_SG_PART_VOLUME"
                           << BlockNumber{1} << -1 << false << -1;
    QTest::newRow("setting") << "tabSpec" << int(PS::Spec) << QString() << "SPEC_SONG_VOLUME" << BlockNumber{}
                             << -1 << false << -1;
}

void TestMainWindowEditData::selectEditStoreReceive()
{
    QFETCH(QString, tab);
    QFETCH(int, category);
    QFETCH(QString, timbre);
    QFETCH(QString, parameter);
    QFETCH(BlockNumber, blocks);
    QFETCH(int, area);
    QFETCH(bool, preset);
    QFETCH(int, storeArea);
    const auto psCategory = PS::Category(category);
    const int id = PsGetParameterIdByName(psCategory, parameter);
    QVERIFY(id > 0);
    const QString key = kez::ted::data::makeKey(psCategory, id, blocks, 0);
    qztest::VirtualInstrument &instrument = m_rig.instrument();

    // The chosen area holds a value of its own, unlike the current data.
    const int chosen = otherValue(psCategory, id, int(PsGetParameterAttrib(psCategory, id).defaultValue));
    // (Tabs without a data selector edit the current data.)
    const int memoryType = area < 0 ? PS::User : preset ? PS::Preset : PS::Store;
    const int number = qMax(area, 0);
    kez::ted::data::PsValueMap values =
        kez::ted::data::decodePsBlob(psCategory, instrument.area(category, memoryType, number).data);
    values.insert(key, uint(chosen));
    instrument.setArea(category, memoryType, number, kez::ted::data::encodePsBlob(psCategory, values, 4));
    if (psCategory == PS::Dsp)
        instrument.setParameter(PS::Patch, 105, 0, 200); // part 1 plays a melody tone: its DSP is editable

    QList<int> requested;
    connect(kez::dman::gui::MessageDialog::instance(), qOverload<int>(&kez::dman::gui::MessageDialog::requested),
            this, [&requested](int id) { requested.append(id); });
    BoxWatcher boxes(QMessageBox::Ok);
    m_rig.build();
    m_rig.openParameterEditor();
    ParameterEditorWidget *frame = tabNamed(tab);
    QVERIFY(frame);
    page()->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentWidget(frame);
    QTRY_VERIFY(frame->isVisible());

    // Select: the editors show the area's value.
    if (area >= 0) {
        const QString memory = preset ? QStringLiteral("preset") : QStringLiteral("user");
        ModalAnswerer<EditDataSelector> selector({chooseArea(timbre, area, memory)});
        auto *select = frame->findChild<QToolButton *>(QStringLiteral("dataSelect"));
        QVERIFY(select && select->isVisible());
        select->click();
        QCOMPARE(selector.answered(), 1);
    } else {
        receive(frame);
    }
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(requested, QList<int>());
    QCOMPARE(boxes.seen.size(), 0);
    PsDataContainer *data = frame->editorOfCategory(psCategory)->psDataContainer();
    QVERIFY(data);
    QCOMPARE(data->value(id, blocks, 0), chosen);

    // Edit: the instrument's current data holds the new value.
    const int edited = otherValue(psCategory, id, chosen);
    data->setValue(edited, id, blocks, 0, true);
    QVERIFY(instrument.waitIdle(5000));
    QTRY_COMPARE(instrumentValue(psCategory, PS::User, 0, key), edited);

    // Store: the user area holds it.
    if (storeArea >= 0) {
        ModalAnswerer<EditDataSelector> selector({chooseArea(QString(), storeArea)});
        frame->findChild<QToolButton *>(QStringLiteral("saveToMemory"))->click();
        QCOMPARE(selector.answered(), 1);
        QVERIFY(instrument.waitIdle(5000));
        QCOMPARE(instrumentValue(psCategory, PS::Store, storeArea, key), edited);
        QCOMPARE(data->value(id, blocks, 0), edited);
    }

    // Receive: the editors show the instrument's value again.
    data->setValue(chosen, id, blocks, 0, false);
    receive(frame);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(data->value(id, blocks, 0), edited);
    QCOMPARE(requested, QList<int>());
    QCOMPARE(boxes.seen.size(), 0);
}

QTEST_MAIN(TestMainWindowEditData)
#include "tst_mainwindoweditdata.moc"
