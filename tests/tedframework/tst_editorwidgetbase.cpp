#include "actionwitheditorparts.h"
#include "messagecatcher.h"
#include "patchtesteditor.h"
#include "psblobtransfer.h"
#include "tedinstrumentrig.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>

using namespace tedtest;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::ActionWithEditorParts;
using kez::ted::gui::PartsSynchronizer;
namespace PS = kez::dman::sysex::PS;

namespace {

// Stands in for a synchroniser that is only handed on, never used.
PartsSynchronizer *syncMarker(int &object)
{
    return reinterpret_cast<PartsSynchronizer *>(&object);
}

ActionWithEditorParts *defaultAction(EditorPartsMixin *part)
{
    const QList<QAction *> actions = part->contextMenu()->actions();
    return actions.size() == 1 ? qobject_cast<ActionWithEditorParts *>(actions.first()) : nullptr;
}

} // namespace

class TestEditorWidgetBase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void registrationBindsWithoutLoading();
    void itemTextsComeBeforeTheConnection();
    void overrideRecordWins();
    void defaultActionOnlyWhenAsked();
    void loadingWritesNothingBack();
    void unknownTextIsReportedAndLoadingGoesOn();
    void childrenShareWhatTheParentHad();
    void callsReachGrandchildren();
    void loadByKeyAcrossEditors();
    void detachedChildIsHiddenWindow();
    void suspensionStopsLoading();
    void childSignalsReachTheRoot();
    void placedChildFillsTheCorner_data();
    void placedChildFillsTheCorner();
    void closingAnnounces();
    void defaultActionStoresSendsAndShows();
    void bulkSessionCheck_data();
    void bulkSessionCheck();
    void bulkDumpLandsAtOwnNumber();

private:
    // A page driven as a frame drives it, loaded from the container.
    void startPage();

    InstrumentRig m_rig;
    std::unique_ptr<PsDataContainer> m_container;
    std::unique_ptr<PatchTestPage> m_page;
};

void TestEditorWidgetBase::initTestCase()
{
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
}

void TestEditorWidgetBase::cleanupTestCase()
{
    m_rig.stop();
}

void TestEditorWidgetBase::init()
{
    QVERIFY(m_rig.reset());
    m_container = std::make_unique<PsDataContainer>(PS::Patch);
    m_page = std::make_unique<PatchTestPage>();
}

void TestEditorWidgetBase::cleanup()
{
    m_page.reset();
    m_container.reset();
}

void TestEditorWidgetBase::startPage()
{
    driveAsFrame(*m_page, *m_container);
    m_page->loadAllPartValues();
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestEditorWidgetBase::registrationBindsWithoutLoading()
{
    m_container->setValues({{AutoLevelPath, "Mid"}, {volumePath(1), "77"}});
    driveAsFrame(*m_page, *m_container);

    const QWidget *eq = m_page->eqSwitch;
    QCOMPARE(eq->property("PSID").metaType(), QMetaType::fromType<uint>());
    QCOMPARE(eq->property("PSID").toUInt(), uint(eqSwitchId()));
    QCOMPARE(eq->property("PSINDEX").metaType(), QMetaType::fromType<int>());
    QCOMPARE(eq->property("PSBLOCK"), QVariant(QVariantList()));
    NumberPart *volume = m_page->units[1]->volume;
    QCOMPARE(volume->property("PSBLOCK"), QVariant(QVariantList{1}));
    QCOMPARE(volume->property("PSBLOCK").toList().first().metaType(), QMetaType::fromType<int>());
    QCOMPARE(m_page->units[1]->partsKey(volume), volumePath(1));
    QCOMPARE(volume->psDataKey(m_container.get()), volumePath(1));
    QCOMPARE(volume->editor(), m_page->units[1]);
    QCOMPARE(m_page->parts(), (QList<EditorPartsMixin *>{m_page->eqSwitch, m_page->autoLevel}));

    QCOMPARE(eq->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(volume->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(volume->attribute, &PsGetParameterAttrib(PS::Patch, volumeId()));
    QCOMPARE(volume->maximum(), 127);

    // Registered, not loaded.
    QCOMPARE(volume->value(), 0);
    QCOMPARE(m_page->autoLevel->count(), autoLevelTexts().size());
    QCOMPARE(m_page->autoLevel->currentIndex(), -1);
}

void TestEditorWidgetBase::itemTextsComeBeforeTheConnection()
{
    m_container->decrementWriteBlock();
    m_page->attachPsDataContainer(m_container.get());
    m_page->reloadListItems();
    m_page->setupParts();

    QStringList items;
    for (int i = 0; i < m_page->autoLevel->count(); ++i)
        items << m_page->autoLevel->itemText(i);
    QCOMPARE(items, autoLevelTexts());
    QVERIFY(m_container->values().isEmpty());
    QCOMPARE(m_rig.heard(), QList<QByteArray>());

    // Refilling later happens inside the write block.
    m_page->reloadListItems();
    QCOMPARE(m_container->writeBlock(), 0);
    QVERIFY(m_container->values().isEmpty());
}

void TestEditorWidgetBase::overrideRecordWins()
{
    PsParameterAttrib narrow = PsGetParameterAttrib(PS::Patch, volumeId());
    narrow.max = 60;
    PsDataContainer::setAttribOverride(volumePath(15), narrow);
    driveAsFrame(*m_page, *m_container);
    auto *unit = new PatchTestUnit(15, false, m_page.get());
    m_page->addChild(unit);

    QCOMPARE(unit->volume->attribute, PsDataContainer::attribOverride(volumePath(15)));
    QCOMPARE(unit->volume->maximum(), 60);
    QCOMPARE(m_page->units[0]->volume->maximum(), 127);
}

void TestEditorWidgetBase::defaultActionOnlyWhenAsked()
{
    driveAsFrame(*m_page, *m_container);
    auto *unit = new PatchTestUnit(3, false, m_page.get());
    unit->volume->defaultAction = false;
    m_page->addChild(unit);

    QVERIFY(unit->volume->contextMenu()->actions().isEmpty());
    QCOMPARE(unit->volume->contextMenuPolicy(), Qt::CustomContextMenu);
    ActionWithEditorParts *action = defaultAction(m_page->eqSwitch);
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Default"));
    QCOMPARE(action->part, m_page->eqSwitch);
    QCOMPARE(action->parent(), m_page->eqSwitch);
}

void TestEditorWidgetBase::loadingWritesNothingBack()
{
    m_container->setValues({{volumePath(1), "55"}, {AutoLevelPath, "High"}, {EqSwitchPath, "0"}});
    const PsDataContainer::ValueMap stored = m_container->values();
    m_page->attachPsDataContainer(m_container.get());
    m_page->reloadListItems();
    m_page->setupParts();
    NumberPart *volume = m_page->units[1]->volume;

    // Before the frame lowers the write block, edits are ignored.
    volume->setValue(60);
    QCOMPARE(m_container->valueText(volumePath(1)), QStringLiteral("55"));

    m_container->decrementWriteBlock();
    QSignalSpy changes(m_container.get(), qOverload<>(&PsDataContainer::changed));
    MessageCatcher catcher;
    m_page->loadAllPartValues();

    QCOMPARE(volume->value(), 55);
    QCOMPARE(m_page->units[0]->volume->value(), 100);
    QCOMPARE(m_page->autoLevel->currentText(), QStringLiteral("High"));
    QVERIFY(!m_page->eqSwitch->isChecked());
    QVERIFY(m_page->units[0]->inner->eqSwitch->isChecked() == false);
    QCOMPARE(m_container->values(), stored);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(catcher.texts(), QStringList());
    QCOMPARE(m_container->writeBlock(), 0);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());

    // Only parts are heard.
    QVERIFY(QMetaObject::invokeMethod(m_page.get(), "setPsDataValueFromPartsBase", Q_ARG(QString, "9")));
    QCOMPARE(m_container->values(), stored);

    volume->setValue(70);
    QCOMPARE(m_container->valueText(volumePath(1)), QStringLiteral("70"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, volumeId(), {1}, 0, 70)});

    m_page->autoLevel->setCurrentIndex(2);
    QCOMPARE(m_container->valueText(AutoLevelPath), QStringLiteral("Mid"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, autoLevelId(), {}, 0, 2)});
}

void TestEditorWidgetBase::unknownTextIsReportedAndLoadingGoesOn()
{
    startPage();
    m_page->autoLevel->setCurrentIndex(1);
    m_rig.heard();
    m_container->setValues({{AutoLevelPath, "Bogus"}, {volumePath(0), "12"}});
    MessageCatcher catcher;

    m_page->loadAllPartValues();

    const QString at = m_container->description() + ' ' + AutoLevelPath;
    QCOMPARE(catcher.texts(), QStringList{QStringLiteral(R"((QPair("%1","Failed to Set Value: Bogus")))").arg(at)});
    QCOMPARE(m_page->autoLevel->currentIndex(), 1);
    QCOMPARE(m_page->units[0]->volume->value(), 12);
    QCOMPARE(m_container->valueText(AutoLevelPath), QStringLiteral("Bogus"));
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestEditorWidgetBase::childrenShareWhatTheParentHad()
{
    int first = 0;
    int second = 0;
    m_page->m_synchronizer = syncMarker(first);
    driveAsFrame(*m_page, *m_container);
    PatchTestUnit *unit = m_page->units[0];
    PatchTestInner *inner = unit->inner;
    QCOMPARE(inner->parentEditor(), unit);
    QCOMPARE(unit->parentEditor(), m_page.get());
    QCOMPARE(m_page->childEditors(), (QList<EditorWidgetBase *>{m_page->units[0], m_page->units[1]}));
    for (EditorWidgetBase *editor : {static_cast<EditorWidgetBase *>(unit), static_cast<EditorWidgetBase *>(inner)}) {
        QCOMPARE(editor->psDataContainer(), m_container.get());
        QCOMPARE(editor->clipRoot(), m_page.get());
        QCOMPARE(editor->undoRoot(), m_page.get());
        QCOMPARE(editor->partsSynchronizer(), syncMarker(first));
    }
    QCOMPARE(m_page->allParts(),
             (QList<EditorPartsMixin *>{m_page->eqSwitch, m_page->autoLevel, unit->volume, inner->eqSwitch,
                                        m_page->units[1]->volume}));

    PsDataContainer other(PS::Patch);
    m_page->m_synchronizer = syncMarker(second);
    m_page->attachPsDataContainer(&other);
    auto *late = new PatchTestUnit(5, false, m_page.get());
    m_page->addChild(late);
    QCOMPARE(unit->psDataContainer(), m_container.get());
    QCOMPARE(unit->partsSynchronizer(), syncMarker(first));
    QCOMPARE(late->psDataContainer(), &other);
    QCOMPARE(late->partsSynchronizer(), syncMarker(second));
    QCOMPARE(late->minimumSize(), late->sizeHint());
    m_page->m_synchronizer = nullptr;
    m_page.reset(); // before `other`
}

void TestEditorWidgetBase::callsReachGrandchildren()
{
    driveAsFrame(*m_page, *m_container);
    PatchTestInner *inner = m_page->units[0]->inner;
    inner->calls.clear();

    m_page->setPartsViewMode(true);
    m_page->hideForParameterEditor();
    m_page->setDetachedWindowVisibles(true);
    m_page->reloadListItems();

    QCOMPARE(inner->calls, (QStringList{"setPartsViewMode 1", "hideForParameterEditor",
                                        "setDetachedWindowVisibles 1", "registerItemStrings"}));
    QVERIFY(m_page->units[0]->volume->viewMode);
    QVERIFY(m_page->units[1]->volume->viewMode);
}

void TestEditorWidgetBase::loadByKeyAcrossEditors()
{
    startPage();
    PatchTestInner *inner = m_page->units[0]->inner;
    QVERIFY(m_page->eqSwitch->isChecked());
    m_container->setValues({{EqSwitchPath, "0"}, {volumePath(0), "9"}});

    m_page->loadPartValuesByKey(QStringLiteral("|NO_SUCH_PARAMETER|0"));
    QVERIFY(m_page->eqSwitch->isChecked());

    m_page->loadPartValuesByKey(EqSwitchPath);
    QVERIFY(!m_page->eqSwitch->isChecked());
    QVERIFY(!inner->eqSwitch->isChecked());
    QCOMPARE(m_page->units[0]->volume->value(), 100);
    QVERIFY(m_container->values().value(EqSwitchPath) == "0");
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestEditorWidgetBase::detachedChildIsHiddenWindow()
{
    driveAsFrame(*m_page, *m_container);
    auto *window = new PatchTestUnit(2, false, m_page.get());
    m_page->addDetachedChildEditor(window);
    m_page->show();

    QVERIFY(window->isWindow());
    QVERIFY(window->windowFlags().testFlag(Qt::Window));
    QVERIFY(!window->isVisible());
    QCOMPARE(window->parentWidget(), m_page.get());
    QCOMPARE(window->psDataContainer(), m_container.get());
    QCOMPARE(m_page->childEditors().last(), window);
}

void TestEditorWidgetBase::suspensionStopsLoading()
{
    startPage();
    m_container->setValues({{EqSwitchPath, "0"}, {volumePath(1), "3"}});
    m_page->suspendPartsLoading();
    m_page->suspendPartsLoading();
    m_page->resumePartsLoading();
    QVERIFY(m_page->isPartsLoadingSuspended());

    m_page->loadAllPartValues();
    m_page->reloadPartValue(m_page->eqSwitch);
    m_page->loadPartValuesByKey(EqSwitchPath);
    QVERIFY(m_page->eqSwitch->isChecked());
    QCOMPARE(m_page->units[1]->volume->value(), 100);

    m_page->resumePartsLoading();
    m_page->resumePartsLoading();
    QVERIFY(!m_page->isPartsLoadingSuspended());
    m_page->reloadPartValue(m_page->units[1]->volume); // not one of the page's own parts
    QCOMPARE(m_page->units[1]->volume->value(), 100);
    m_page->reloadPartValue(m_page->eqSwitch);
    QVERIFY(!m_page->eqSwitch->isChecked());
    m_page->loadAllPartValues();
    QCOMPARE(m_page->units[1]->volume->value(), 3);
    QCOMPARE(m_container->writeBlock(), 0);
}

void TestEditorWidgetBase::childSignalsReachTheRoot()
{
    driveAsFrame(*m_page, *m_container);
    QSignalSpy other(m_page.get(), &EditorWidgetBase::otherEditorRequired);
    QSignalSpy failed(m_page.get(), &EditorWidgetBase::communicationErrorOccured);
    PatchTestInner *inner = m_page->units[0]->inner;

    Q_EMIT inner->otherEditorRequired(PS::Tone, QStringLiteral("Piano 1"));
    Q_EMIT inner->communicationErrorOccured();

    QCOMPARE(other.count(), 1);
    QCOMPARE(other.first(), (QList<QVariant>{int(PS::Tone), QStringLiteral("Piano 1")}));
    QCOMPARE(failed.count(), 1);
}

void TestEditorWidgetBase::placedChildFillsTheCorner_data()
{
    QTest::addColumn<bool>("zeroMargins");
    QTest::newRow("margins") << false;
    QTest::newRow("no margins") << true;
}

void TestEditorWidgetBase::placedChildFillsTheCorner()
{
    QFETCH(bool, zeroMargins);
    QWidget holder;
    auto *child = new PatchTestUnit(0, false);
    child->setWindowFlags(Qt::Window);
    child->setParent(&holder, Qt::Window);

    EditorWidgetBase::placeChildWidget(&holder, child, zeroMargins);

    auto *grid = qobject_cast<QGridLayout *>(holder.layout());
    QVERIFY(grid);
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), child);
    QVERIFY(grid->itemAtPosition(1, 1)->spacerItem());
    QCOMPARE(grid->itemAtPosition(1, 1)->expandingDirections(), Qt::Horizontal | Qt::Vertical);
    QCOMPARE(grid->contentsMargins() == QMargins(), zeroMargins);
    QVERIFY(!child->isWindow());
    QVERIFY(!child->isHidden());
    QCOMPARE(child->size(), child->sizeHint());
}

void TestEditorWidgetBase::closingAnnounces()
{
    QSignalSpy closed(m_page.get(), &EditorWidgetBase::closed);
    m_page->show();
    QVERIFY(m_page->close());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toBool(), true);
}

void TestEditorWidgetBase::defaultActionStoresSendsAndShows()
{
    m_container->setValues({{volumePath(1), "20"}, {AutoLevelPath, "High"}});
    startPage();
    NumberPart *volume = m_page->units[1]->volume;
    QCOMPARE(volume->value(), 20);

    defaultAction(volume)->trigger();

    QCOMPARE(m_container->valueText(volumePath(1)), QStringLiteral("100"));
    QCOMPARE(volume->value(), 100);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, volumeId(), {1}, 0, 100)});

    defaultAction(m_page->autoLevel)->trigger();
    QCOMPARE(m_container->valueText(AutoLevelPath), QStringLiteral("Off"));
    QCOMPARE(m_page->autoLevel->currentText(), QStringLiteral("Off"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, autoLevelId(), {}, 0, 0)});
    QCOMPARE(m_container->writeBlock(), 0);
}

void TestEditorWidgetBase::bulkSessionCheck_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("refused") << 0 << false << false;
    QTest::newRow("accepted") << 1 << false << true;
    QTest::newRow("accepted, other mode") << 2 << false << true;
    QTest::newRow("no answer") << 1 << true << false;
}

void TestEditorWidgetBase::bulkSessionCheck()
{
    QFETCH(int, state);
    QFETCH(bool, silent);
    QFETCH(bool, enabled);
    m_rig.instrument().setBulkSessionState(state);
    qztest::InstrumentFaults faults;
    faults.silent = silent;
    m_rig.instrument().setFaults(faults);
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(150);
    driveAsFrame(*m_page, *m_container);
    QSignalSpy failed(m_page.get(), &EditorWidgetBase::communicationErrorOccured);

    QCOMPARE(m_page->units[1]->isBulkSessionEnabled(), enabled);
    QCOMPARE(failed.count(), enabled ? 0 : 1);
    m_rig.instrument().setFaults({});
}

void TestEditorWidgetBase::bulkDumpLandsAtOwnNumber()
{
    m_container->setMemTypeAndNumber(PS::Store, 7);
    m_container->setValues({{volumePath(1), "33"}});
    m_rig.instrument().removeArea(PS::Patch, PS::User, 7);
    driveAsFrame(*m_page, *m_container);

    m_page->sendPsDataByBulkDump();

    QVERIFY(m_rig.instrument().hasArea(PS::Patch, PS::User, 7));
    QCOMPARE(m_rig.instrument().area(PS::Patch, PS::User, 7).data, kez::ted::data::encodePsDataContainer(*m_container));
    QVERIFY(!m_rig.instrument().hasArea(PS::Patch, PS::Store, 7));
}

QTEST_MAIN(TestEditorWidgetBase)
#include "tst_editorwidgetbase.moc"
