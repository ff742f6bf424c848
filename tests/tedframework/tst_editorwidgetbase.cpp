/*
 * Tests the base class of the editors through a page with two units, the first of which holds an
 * inner editor, so that calls, signals and shared objects can be followed over three levels.
 * Registering binds a part to a parameter path and gives it its range or items, loading then shows
 * the stored value, and a later change is stored and sent to the instrument. The container's write
 * block separates these phases: while it is above zero, changes of parts are not stored. A new
 * page and container are made for each test, whereas the rig runs through all of them. Reading
 * what the rig heard empties its list, so each check covers the messages since the last reading.
 */
#include "actionwitheditorparts.h"
#include "detachedwindowdeferral.h"
#include "editorpartscheckbox.h"
#include "editorpartscombobox.h"
#include "editorpartsdial.h"
#include "editorpartsdial2.h"
#include "editorpartslineedit.h"
#include "editorpartsslider.h"
#include "editortesthost.h"
#include "messagecatcher.h"
#include "patchtesteditor.h"
#include "psblobtransfer.h"
#include "simplefader.h"
#include "undobuffer.h"

#include <QGridLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace tedtest;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::ActionWithEditorParts;
using kez::ted::gui::PartsSynchronizer;
namespace PS = kez::dman::sysex::PS;

namespace {

// Stands in for a synchroniser that is only handed on, never used.
PartsSynchronizer *syncMarker(int &object)
{
    // The address of an int serves merely as a distinct pointer value to compare. It must not be
    // dereferenced as a synchroniser.
    return reinterpret_cast<PartsSynchronizer *>(&object);
}

// Stricter than taking the first entry: it gives null unless the menu has exactly one action and
// that action is an ActionWithEditorParts.
ActionWithEditorParts *defaultAction(EditorPartsMixin *part)
{
    const QList<QAction *> actions = part->contextMenu()->actions();
    return actions.size() == 1 ? qobject_cast<ActionWithEditorParts *>(actions.first()) : nullptr;
}

// The kinds of part an editor may bind after its owner lowered the write block.
enum class PartKind { Dial, DialWithInputBox, Fader, Slider, Combo, CheckBox, LineEdit };

// Makes a part of the given kind, with the parent as its owner. A new kind needs a case here and a
// row in lateRegistrationChangesNothing_data.
EditorPartsMixin *createPart(PartKind kind, QWidget *parent)
{
    switch (kind) {
    case PartKind::Dial:
        return new kez::ted::gui::EditorPartsDial(parent);
    case PartKind::DialWithInputBox:
        return new kez::ted::gui::EditorPartsDial2(parent);
    case PartKind::Fader:
        return new kez::ted::gui::SimpleFader(parent);
    case PartKind::Slider:
        return new kez::ted::gui::EditorPartsSlider(parent);
    case PartKind::Combo:
        return new EditorPartsComboBox(parent);
    case PartKind::CheckBox:
        return new EditorPartsCheckBox(parent);
    case PartKind::LineEdit:
        return new kez::ted::gui::EditorPartsLineEdit(parent);
    }
    // Each kind returns above, so this is reached only by a value outside the enumeration.
    return nullptr;
}

int nameId() { return patchId("PATCH_ETC_NAME"); }
// The field before the first bar stays empty because the name has no block. The last field is the
// element, so the third character is found at "|PATCH_ETC_NAME|2".
QString namePath(int element) { return QStringLiteral("|PATCH_ETC_NAME|%1").arg(element); }
// The line edit shows the name padded to this length: "Late" is followed by 12 spaces.
constexpr int NameLength = 16;

// Notes whether a widget was sent a style change.
class StyleChangeWatch : public QObject
{
public:
    explicit StyleChangeWatch(QWidget *widget) { widget->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            seen = true;
        // False lets the event go on to the widget, so watching does not alter how it behaves.
        return false;
    }
};

} // namespace

// The macro has to stand outside any namespace, and before PartKind is used as a column type.
Q_DECLARE_METATYPE(PartKind)

class TestEditorWidgetBase : public QObject, public PageFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void registrationBindsWithoutLoading();
    void lateRegistrationChangesNothing_data();
    void lateRegistrationChangesNothing();
    void itemTextsComeBeforeTheConnection();
    void overrideRecordWins();
    void defaultActionOnlyWhenAsked();
    void contextMenuHoldsEntriesAddedBeforeAndAfterItIsMade();
    void loadingWritesNothingBack();
    void unknownTextIsReportedAndLoadingGoesOn();
    void childrenShareWhatTheParentHad();
    void callsReachGrandchildren();
    void loadByKeyAcrossEditors();
    void detachedChildIsHiddenWindow_data();
    void detachedChildIsHiddenWindow();
    void deferredDetachedChildBecomesWindowUnlessPlaced();
    void placedChildWindowIsLeftAlone();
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
    // The page started, and nothing heard from loading it.
    void startQuietPage();

    InstrumentRig m_rig;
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
    createPage();
}

void TestEditorWidgetBase::cleanup()
{
    destroyPage();
}

// A failed check in here returns from this helper alone. The calling test goes on, though it is
// marked as failed.
void TestEditorWidgetBase::startQuietPage()
{
    startPage();
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestEditorWidgetBase::registrationBindsWithoutLoading()
{
    // Both values differ from the defaults and are stored before the start, so a part that had
    // been loaded would show it.
    container->setValues({{AutoLevelPath, "Mid"}, {volumePath(1), "77"}});
    driveAsFrame(*page, *container);

    const QWidget *eq = page->eqSwitch;
    // The type is checked as well as the number, because toUInt would also convert a value stored
    // as another number type.
    QCOMPARE(eq->property("PSID").metaType(), QMetaType::fromType<uint>());
    QCOMPARE(eq->property("PSID").toUInt(), uint(eqSwitchId()));
    QCOMPARE(eq->property("PSINDEX").metaType(), QMetaType::fromType<int>());
    QCOMPARE(eq->property("PSBLOCK"), QVariant(QVariantList()));
    NumberPart *volume = page->units[1]->volume;
    // The block list names the unit's own block, here 1, while a parameter without blocks has an
    // empty list.
    QCOMPARE(volume->property("PSBLOCK"), QVariant(QVariantList{1}));
    QCOMPARE(volume->property("PSBLOCK").toList().first().metaType(), QMetaType::fromType<int>());
    QCOMPARE(page->units[1]->partsKey(volume), volumePath(1));
    QCOMPARE(volume->psDataKey(container.get()), volumePath(1));
    QCOMPARE(volume->editor(), page->units[1]);
    // parts() lists just the page's own parts, in the order they were registered. Those of the
    // units belong to the units.
    QCOMPARE(page->parts(), (QList<EditorPartsMixin *>{page->eqSwitch, page->autoLevel}));

    QCOMPARE(eq->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(volume->contextMenuPolicy(), Qt::CustomContextMenu);
    // The addresses are compared: the part refers to the shared parameter record itself, not to a
    // copy of it.
    QCOMPARE(volume->attribute, &PsGetParameterAttrib(PS::Patch, volumeId()));
    QCOMPARE(volume->maximum(), 127);

    // Registered, not loaded.
    QCOMPARE(volume->value(), 0);
    QCOMPARE(page->autoLevel->count(), autoLevelTexts().size());
    // A QComboBox normally selects its first item when it is filled. Here the selection has to
    // stay empty until a value is loaded.
    QCOMPARE(page->autoLevel->currentIndex(), -1);
}

void TestEditorWidgetBase::lateRegistrationChangesNothing_data()
{
    QTest::addColumn<PartKind>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<PsDataContainer::ValueMap>("stored"); // not the parameter's default
    QTest::addColumn<QString>("shown");
    const PsDataContainer::ValueMap volume{{volumePath(0), "20"}};
    QTest::newRow("dial") << PartKind::Dial << volumeId() << volume << "20";
    QTest::newRow("dial with input box") << PartKind::DialWithInputBox << volumeId() << volume << "20";
    QTest::newRow("fader") << PartKind::Fader << volumeId() << volume << "20";
    QTest::newRow("slider") << PartKind::Slider << volumeId() << volume << "20";
    QTest::newRow("combo") << PartKind::Combo << autoLevelId() << PsDataContainer::ValueMap{{AutoLevelPath, "Mid"}}
                           << "Mid";
    QTest::newRow("check box") << PartKind::CheckBox << eqSwitchId()
                               << PsDataContainer::ValueMap{{EqSwitchPath, "0"}} << "0";
    PsDataContainer::ValueMap name;
    // The name is stored as one number per character: element 0 of "Late" holds "76", the code of
    // "L".
    const QString late = QStringLiteral("Late");
    for (int element = 0; element < late.size(); ++element)
        name.insert(namePath(element), QString::number(late.at(element).unicode()));
    QTest::newRow("line edit") << PartKind::LineEdit << nameId() << name
                               << late.leftJustified(NameLength, QLatin1Char(' '));
}

// An editor that binds a part while the user edits (units laid out again)
// must neither overwrite the set's value with the part's default, nor send
// it, nor record a step.
void TestEditorWidgetBase::lateRegistrationChangesNothing()
{
    QFETCH(PartKind, kind);
    QFETCH(int, id);
    QFETCH(PsDataContainer::ValueMap, stored);
    QFETCH(QString, shown);
    container->setValues(stored);
    startQuietPage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    const QString path = stored.firstKey();
    // If the stored text were the default, a default written over it would go unnoticed, so the
    // row's data is checked first.
    QVERIFY(stored.value(path) != container->defaultText(path));
    // The path starts with its block number, or with a bar when there is none. The rows use block
    // 0 or no block, so looking for a leading 0 is enough.
    const int block = path.startsWith(QLatin1Char('0')) ? 0 : -1;
    const int steps = page->undoBuffer()->count();
    // The signal changed is overloaded, and qOverload<> picks the form without arguments.
    QSignalSpy changes(container.get(), qOverload<>(&PsDataContainer::changed));

    EditorPartsMixin *part = createPart(kind, page.get());
    page->layout()->addWidget(part->widget());
    page->registerParts(part, uint(id), block < 0 ? QVector<ushort>() : QVector<ushort>{ushort(block)}, 0);

    // Registering may raise the write block for its own work but has to lower it again, or the
    // user's next edits would be lost.
    QCOMPARE(container->writeBlock(), 0);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        QCOMPARE(container->valueText(it.key()), it.value());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
    QCOMPARE(page->undoBuffer()->count(), steps);
    QVERIFY(!page->undoBuffer()->isSuspended());

    // Registration leaves the value unloaded. Reloading shows the stored text, and this too must
    // send nothing.
    page->reloadPartValue(part);
    QCOMPARE(part->valueString(), shown);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestEditorWidgetBase::itemTextsComeBeforeTheConnection()
{
    // The steps are done by hand here, with the write block lowered first, so that nothing but
    // their order protects the container: the items are filled in before setupParts connects the
    // parts. The other way round, a selection changing during the fill could be stored as an edit.
    container->decrementWriteBlock();
    page->attachPsDataContainer(container.get());
    page->reloadListItems();
    page->setupParts();

    QStringList items;
    for (int i = 0; i < page->autoLevel->count(); ++i)
        items << page->autoLevel->itemText(i);
    QCOMPARE(items, autoLevelTexts());
    QVERIFY(container->values().isEmpty());
    QCOMPARE(m_rig.heard(), QList<QByteArray>());

    // Refilling later happens inside the write block, which still holds when
    // the editor announces its refilled parts.
    int blockWhenAnnounced = -1;
    // Both start at -1, a value that neither a write block nor an item count would have here, so a
    // slot that was not called would show up.
    int refilledWhenAnnounced = -1;
    using kez::ted::gui::EditorWidgetBase;
    const QMetaObject::Connection watch = connect(page.get(), &EditorWidgetBase::listItemsReloaded, this, [&] {
        blockWhenAnnounced = container->writeBlock();
        refilledWhenAnnounced = page->autoLevel->count();
    });
    QSignalSpy reloaded(page.get(), &EditorWidgetBase::listItemsReloaded);
    page->reloadListItems();
    // The slot writes to local variables, so it is disconnected before the test leaves their
    // scope.
    disconnect(watch);
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(blockWhenAnnounced, 1);
    QCOMPARE(refilledWhenAnnounced, int(autoLevelTexts().size()));
    QCOMPARE(container->writeBlock(), 0);
    QVERIFY(container->values().isEmpty());
}

void TestEditorWidgetBase::overrideRecordWins()
{
    PsParameterAttrib narrow = PsGetParameterAttrib(PS::Patch, volumeId());
    // Only this copy of the record is narrowed. The shared record must keep its maximum of 127,
    // which the last check shows through unit 0.
    narrow.max = 60;
    // The override is set by a static function and so is not tied to this container. Block 15 is
    // used by no other test here. It must be in place before the unit is added, since the record
    // is looked up when the part is registered.
    PsDataContainer::setAttribOverride(volumePath(15), narrow);
    driveAsFrame(*page, *container);
    auto *unit = new PatchTestUnit(15, false, page.get());
    page->addChild(unit);

    QCOMPARE(unit->volume->attribute, PsDataContainer::attribOverride(volumePath(15)));
    QCOMPARE(unit->volume->maximum(), 60);
    QCOMPARE(page->units[0]->volume->maximum(), 127);
}

void TestEditorWidgetBase::defaultActionOnlyWhenAsked()
{
    driveAsFrame(*page, *container);
    auto *unit = new PatchTestUnit(3, false, page.get());
    // The flag is cleared before addChild, because adding the unit registers its parts and gives
    // them their menu entries.
    unit->volume->defaultAction = false;
    page->addChild(unit);

    QVERIFY(unit->volume->contextMenu()->actions().isEmpty());
    // The custom menu policy is set even though the menu is empty, so entries added later can
    // still be shown.
    QCOMPARE(unit->volume->contextMenuPolicy(), Qt::CustomContextMenu);
    ActionWithEditorParts *action = defaultAction(page->eqSwitch);
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Default"));
    QCOMPARE(action->part, page->eqSwitch);
    QCOMPARE(action->parent(), page->eqSwitch);
}

void TestEditorWidgetBase::contextMenuHoldsEntriesAddedBeforeAndAfterItIsMade()
{
    QWidget owner;
    auto *part = new EditorPartsComboBox(&owner);
    QVERIFY(!part->hasContextActions());
    // Given a text, the part makes the action and becomes its parent. Given a finished action, as
    // with the second one, it just takes it into the list.
    QAction *first = part->addContextAction(QStringLiteral("First"));
    QAction *removed = part->addContextAction(QStringLiteral("Removed"));
    auto *second = new QAction(QStringLiteral("Second"), &owner);
    part->addContextAction(second);
    QCOMPARE(first->parent(), part);
    // An action deleted before the menu exists must drop out of the waiting entries, or the menu
    // would be built with a dangling pointer.
    delete removed;
    QVERIFY(part->hasContextActions());

    QMenu *menu = part->contextMenu();
    QCOMPARE(menu->actions(), (QList<QAction *>{first, second}));
    // The menu has been made by now, so this entry has to go straight into it. Asking again
    // returns the same menu, not a rebuilt one.
    QAction *third = part->addContextAction(QStringLiteral("Third"));
    QCOMPARE(part->contextMenu(), menu);
    QCOMPARE(menu->actions(), (QList<QAction *>{first, second, third}));
}

void TestEditorWidgetBase::loadingWritesNothingBack()
{
    container->setValues({{volumePath(1), "55"}, {AutoLevelPath, "High"}, {EqSwitchPath, "0"}});
    const PsDataContainer::ValueMap stored = container->values();
    page->attachPsDataContainer(container.get());
    page->reloadListItems();
    page->setupParts();
    NumberPart *volume = page->units[1]->volume;

    // Before the frame lowers the write block, edits are ignored.
    volume->setValue(60);
    QCOMPARE(container->valueText(volumePath(1)), QStringLiteral("55"));

    container->decrementWriteBlock();
    // The spy and the catcher are made after the set-up, so they record nothing but the loading.
    QSignalSpy changes(container.get(), qOverload<>(&PsDataContainer::changed));
    MessageCatcher catcher;
    page->loadAllPartValues();

    QCOMPARE(volume->value(), 55);
    // Nothing is stored for unit 0, so it shows the default 100. The comparison of the values
    // below makes sure that this default is not written into the container.
    QCOMPARE(page->units[0]->volume->value(), 100);
    QCOMPARE(page->autoLevel->currentText(), QStringLiteral("High"));
    QVERIFY(!page->eqSwitch->isChecked());
    // The inner switch is bound to the same path as the page's own and so shows the same stored 0.
    QVERIFY(page->units[0]->inner->eqSwitch->isChecked() == false);
    QCOMPARE(container->values(), stored);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(catcher.texts(), QStringList());
    QCOMPARE(container->writeBlock(), 0);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());

    // Only parts are heard.
    QVERIFY(QMetaObject::invokeMethod(page.get(), "setPsDataValueFromPartsBase", Q_ARG(QString, "9")));
    QCOMPARE(container->values(), stored);

    volume->setValue(70);
    QCOMPARE(container->valueText(volumePath(1)), QStringLiteral("70"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, volumeId(), {1}, 0, 70)});

    page->autoLevel->setCurrentIndex(2);
    QCOMPARE(container->valueText(AutoLevelPath), QStringLiteral("Mid"));
    // The container keeps the text "Mid", while the instrument is sent the item's index, 2.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, autoLevelId(), {}, 0, 2)});
}

void TestEditorWidgetBase::unknownTextIsReportedAndLoadingGoesOn()
{
    startQuietPage();
    // Index 1 is neither the default nor the stored value, so it can be seen that a refused text
    // leaves the selection as it was.
    page->autoLevel->setCurrentIndex(1);
    m_rig.heard();
    container->setValues({{AutoLevelPath, "Bogus"}, {volumePath(0), "12"}});
    MessageCatcher catcher;

    page->loadAllPartValues();

    const QString at = container->description() + ' ' + AutoLevelPath;
    // The message names the container and the path. Being the only one caught, it also shows that
    // the other parts loaded without complaint.
    QCOMPARE(catcher.texts(), QStringList{QStringLiteral(R"((QPair("%1","Failed to Set Value: Bogus")))").arg(at)});
    QCOMPARE(page->autoLevel->currentIndex(), 1);
    QCOMPARE(page->units[0]->volume->value(), 12);
    // The unknown text stays in the container: loading neither corrects it nor replaces it with
    // what the box shows.
    QCOMPARE(container->valueText(AutoLevelPath), QStringLiteral("Bogus"));
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestEditorWidgetBase::childrenShareWhatTheParentHad()
{
    int first = 0;
    int second = 0;
    // The marker is set before the page starts, because a child takes over the synchroniser at the
    // time it is added.
    page->m_synchronizer = syncMarker(first);
    driveAsFrame(*page, *container);
    PatchTestUnit *unit = page->units[0];
    PatchTestInner *inner = unit->inner;
    QCOMPARE(inner->parentEditor(), unit);
    QCOMPARE(unit->parentEditor(), page.get());
    QCOMPARE(page->childEditors(), (QList<EditorWidgetBase *>{page->units[0], page->units[1]}));
    for (EditorWidgetBase *editor : {static_cast<EditorWidgetBase *>(unit), static_cast<EditorWidgetBase *>(inner)}) {
        QCOMPARE(editor->psDataContainer(), container.get());
        QCOMPARE(editor->clipRoot(), page.get());
        QCOMPARE(editor->undoRoot(), page.get());
        QCOMPARE(editor->partsSynchronizer(), syncMarker(first));
    }
    // The list goes down before it goes across: the page's own parts, then unit 0 with its inner
    // editor, then unit 1.
    QCOMPARE(page->allParts(),
             (QList<EditorPartsMixin *>{page->eqSwitch, page->autoLevel, unit->volume, unit->pan, inner->eqSwitch,
                                        page->units[1]->volume, page->units[1]->pan}));

    PsDataContainer other(PS::Patch);
    page->m_synchronizer = syncMarker(second);
    // Attaching another container to the page does not reach the units it already has. They keep
    // what they were given, and only the unit added afterwards gets the new pair.
    page->attachPsDataContainer(&other);
    auto *late = new PatchTestUnit(5, false, page.get());
    page->addChild(late);
    QCOMPARE(unit->psDataContainer(), container.get());
    QCOMPARE(unit->partsSynchronizer(), syncMarker(first));
    QCOMPARE(late->psDataContainer(), &other);
    QCOMPARE(late->partsSynchronizer(), syncMarker(second));
    QCOMPARE(late->minimumSize(), late->sizeHint());
    // The marker is no real synchroniser, so it is taken away before the page is destroyed.
    page->m_synchronizer = nullptr;
    page.reset(); // before `other`
}

void TestEditorWidgetBase::callsReachGrandchildren()
{
    driveAsFrame(*page, *container);
    PatchTestInner *inner = page->units[0]->inner;
    // Calls logged during the set-up are dropped, leaving just the four made below.
    inner->calls.clear();

    page->setPartsViewMode(true);
    page->hideForParameterEditor();
    page->setDetachedWindowVisibles(true);
    page->reloadListItems();

    // Each call arrives once and in order, two levels down. reloadListItems shows up as
    // registerItemStrings, the step in which an editor supplies its own item texts.
    QCOMPARE(inner->calls, (QStringList{"setPartsViewMode 1", "hideForParameterEditor",
                                        "setDetachedWindowVisibles 1", "registerItemStrings"}));
    QVERIFY(page->units[0]->volume->viewMode);
    QVERIFY(page->units[1]->volume->viewMode);
}

void TestEditorWidgetBase::loadByKeyAcrossEditors()
{
    startQuietPage();
    PatchTestInner *inner = page->units[0]->inner;
    QVERIFY(page->eqSwitch->isChecked());
    // Two values are changed but just one key is loaded below, so the volume has to go on showing
    // 100 instead of 9.
    container->setValues({{EqSwitchPath, "0"}, {volumePath(0), "9"}});

    page->loadPartValuesByKey(QStringLiteral("|NO_SUCH_PARAMETER|0"));
    QVERIFY(page->eqSwitch->isChecked());

    // One key may belong to parts in several editors: the page's switch and the inner one are both
    // updated.
    page->loadPartValuesByKey(EqSwitchPath);
    QVERIFY(!page->eqSwitch->isChecked());
    QVERIFY(!inner->eqSwitch->isChecked());
    QCOMPARE(page->units[0]->volume->value(), 100);
    QVERIFY(container->values().value(EqSwitchPath) == "0");
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestEditorWidgetBase::detachedChildIsHiddenWindow_data()
{
    QTest::addColumn<bool>("windowFirst");
    QTest::addColumn<bool>("deferred");
    QTest::newRow("detached") << false << false;
    QTest::newRow("window first") << true << false;
    // A detached child under a deferral has no row here, since it becomes a window later and is
    // covered by the next test.
    QTest::newRow("window first, deferred") << true << true;
}

void TestEditorWidgetBase::detachedChildIsHiddenWindow()
{
    QFETCH(bool, windowFirst);
    QFETCH(bool, deferred);
    driveAsFrame(*page, *container);
    auto *window = new PatchTestUnit(2, false, page.get());
    // One made a window before it is set up gets the style change that a
    // set-up one gets on becoming a window: at once, or when the deferral ends.
    StyleChangeWatch watch(window);
    {
        // The deferral lasts as long as the object does. The optional lets a row go without one,
        // and the end of this block ends it before the checks that follow.
        std::optional<DetachedWindowDeferral> deferral;
        if (deferred)
            deferral.emplace();
        if (windowFirst) {
            page->addChildEditorWindow(window);
            QVERIFY(window->isWindow());
            // The child is a window at once in both cases. A deferral holds back just the style
            // change, which must have arrived by the end of the block.
            QCOMPARE(watch.seen, !deferred);
        } else {
            page->addDetachedChildEditor(window);
        }
    }
    if (windowFirst)
        QVERIFY(watch.seen);
    page->show();

    QVERIFY(window->isWindow());
    QVERIFY(window->windowFlags().testFlag(Qt::Window));
    // Showing the page must not bring up its detached windows with it.
    QVERIFY(!window->isVisible());
    QCOMPARE(window->parentWidget(), page.get());
    QCOMPARE(window->psDataContainer(), container.get());
    QCOMPARE(page->childEditors().last(), window);
}

void TestEditorWidgetBase::deferredDetachedChildBecomesWindowUnlessPlaced()
{
    driveAsFrame(*page, *container);
    auto *window = new PatchTestUnit(2, false, page.get());
    auto *placed = new PatchTestUnit(3, false, page.get());
    auto *holder = new QWidget(page.get());
    {
        const DetachedWindowDeferral deferral;
        page->addDetachedChildEditor(window);
        page->addDetachedChildEditor(placed);
        // Until the deferral ends the child is still an ordinary widget within the page, so it has
        // to be hidden explicitly or it would appear there.
        QVERIFY(!window->isWindow());
        QVERIFY(window->isHidden());
        // Placing the child while the deferral still runs cancels its turn into a window. It keeps
        // its new parent and is shown with it.
        EditorWidgetBase::placeChildWidget(holder, placed, true);
    }
    page->show();

    QVERIFY(window->isWindow());
    QVERIFY(!window->isVisible());
    QCOMPARE(window->parentWidget(), page.get());
    QCOMPARE(window->psDataContainer(), container.get());
    QVERIFY(!placed->isWindow());
    QVERIFY(!placed->isHidden());
    QCOMPARE(placed->parentWidget(), holder);
    // Placing moves the widget but not the editor: both stay children of the page in the order
    // they were added.
    QCOMPARE(page->childEditors().mid(page->childEditors().size() - 2), QList<EditorWidgetBase *>({window, placed}));
}

void TestEditorWidgetBase::placedChildWindowIsLeftAlone()
{
    driveAsFrame(*page, *container);
    auto *placed = new PatchTestUnit(3, false, page.get());
    auto *holder = new QWidget(page.get());
    StyleChangeWatch watch(placed);
    {
        const DetachedWindowDeferral deferral;
        page->addChildEditorWindow(placed);
        // The child was already made a window, and placing it undoes that. When the deferral ends
        // there is nothing left to do for it, so the style change held back must not be sent.
        EditorWidgetBase::placeChildWidget(holder, placed, true);
    }
    page->show();

    QVERIFY(!watch.seen);
    QVERIFY(!placed->isWindow());
    QVERIFY(placed->isVisible());
    QCOMPARE(placed->parentWidget(), holder);
}

void TestEditorWidgetBase::suspensionStopsLoading()
{
    startQuietPage();
    container->setValues({{EqSwitchPath, "0"}, {volumePath(1), "3"}});
    // Suspensions are counted: after two of them a single resume leaves loading off.
    page->suspendPartsLoading();
    page->suspendPartsLoading();
    page->resumePartsLoading();
    QVERIFY(page->isPartsLoadingSuspended());

    // Each of the three ways to load is tried, and none may get through while loading is
    // suspended.
    page->loadAllPartValues();
    page->reloadPartValue(page->eqSwitch);
    page->loadPartValuesByKey(EqSwitchPath);
    QVERIFY(page->eqSwitch->isChecked());
    QCOMPARE(page->units[1]->volume->value(), 100);

    page->resumePartsLoading();
    // This resume is one more than there were suspensions, and loading must simply stay on.
    page->resumePartsLoading();
    QVERIFY(!page->isPartsLoadingSuspended());
    page->reloadPartValue(page->units[1]->volume); // not one of the page's own parts
    QCOMPARE(page->units[1]->volume->value(), 100);
    page->reloadPartValue(page->eqSwitch);
    QVERIFY(!page->eqSwitch->isChecked());
    // Nothing was queued during the suspension. The unit shows 3 only once it is loaded again.
    page->loadAllPartValues();
    QCOMPARE(page->units[1]->volume->value(), 3);
    QCOMPARE(container->writeBlock(), 0);
}

void TestEditorWidgetBase::childSignalsReachTheRoot()
{
    driveAsFrame(*page, *container);
    QSignalSpy other(page.get(), &EditorWidgetBase::otherEditorRequired);
    QSignalSpy failed(page.get(), &EditorWidgetBase::communicationErrorOccured);
    PatchTestInner *inner = page->units[0]->inner;

    Q_EMIT inner->otherEditorRequired(PS::Tone, QStringLiteral("Piano 1"));
    Q_EMIT inner->communicationErrorOccured();

    // The signal climbs from the inner editor through the unit to the page and must arrive once,
    // not once for each level.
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
    // The child starts out as a window of its own, so that placing it has to turn it back into a
    // plain widget.
    child->setWindowFlags(Qt::Window);
    child->setParent(&holder, Qt::Window);

    EditorWidgetBase::placeChildWidget(&holder, child, zeroMargins);

    auto *grid = qobject_cast<QGridLayout *>(holder.layout());
    QVERIFY(grid);
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), child);
    // The expanding spacer in the opposite corner takes up the spare room, which keeps the child
    // at the top left in its preferred size.
    QVERIFY(grid->itemAtPosition(1, 1)->spacerItem());
    QCOMPARE(grid->itemAtPosition(1, 1)->expandingDirections(), Qt::Horizontal | Qt::Vertical);
    // Without the flag the layout keeps margins of its own, so the comparison with zero margins
    // has to match the flag in both rows.
    QCOMPARE(grid->contentsMargins() == QMargins(), zeroMargins);
    QVERIFY(!child->isWindow());
    QVERIFY(!child->isHidden());
    QCOMPARE(child->size(), child->sizeHint());
}

void TestEditorWidgetBase::closingAnnounces()
{
    QSignalSpy closed(page.get(), &EditorWidgetBase::closed);
    page->show();
    QVERIFY(page->close());
    QCOMPARE(closed.count(), 1);
    // The signal's first argument is true when the editor closes.
    QCOMPARE(closed.first().first().toBool(), true);
}

void TestEditorWidgetBase::defaultActionStoresSendsAndShows()
{
    // Both stored values differ from their defaults, so the action has something to change.
    container->setValues({{volumePath(1), "20"}, {AutoLevelPath, "High"}});
    startQuietPage();
    NumberPart *volume = page->units[1]->volume;
    QCOMPARE(volume->value(), 20);

    defaultAction(volume)->trigger();

    QCOMPARE(container->valueText(volumePath(1)), QStringLiteral("100"));
    QCOMPARE(volume->value(), 100);
    // The default is stored, shown and sent exactly once. Showing it in the part must not send it
    // again.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, volumeId(), {1}, 0, 100)});

    defaultAction(page->autoLevel)->trigger();
    QCOMPARE(container->valueText(AutoLevelPath), QStringLiteral("Off"));
    QCOMPARE(page->autoLevel->currentText(), QStringLiteral("Off"));
    // "Off" goes out as its index, 0. The volume's message was taken by the reading above and does
    // not appear again.
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{parameterMessage(PS::Patch, autoLevelId(), {}, 0, 0)});
    QCOMPARE(container->writeBlock(), 0);
}

void TestEditorWidgetBase::bulkSessionCheck_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("refused") << 0 << false << false;
    QTest::newRow("accepted") << 1 << false << true;
    QTest::newRow("accepted, other mode") << 2 << false << true;
    // The state would be accepted, but the instrument does not answer. Silence has to count as a
    // refusal.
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
    // A short timeout keeps the row without an answer from holding up the run.
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(150);
    driveAsFrame(*page, *container);
    QSignalSpy failed(page.get(), &EditorWidgetBase::communicationErrorOccured);

    // The question is put to a unit while the spy listens on the page, so a refusal must also be
    // passed up to the root.
    QCOMPARE(page->units[1]->isBulkSessionEnabled(), enabled);
    QCOMPARE(failed.count(), enabled ? 0 : 1);
    // The faults are removed so that the next test finds an instrument that answers.
    m_rig.instrument().setFaults({});
}

void TestEditorWidgetBase::bulkDumpLandsAtOwnNumber()
{
    container->setMemTypeAndNumber(PS::Store, 7);
    container->setValues({{volumePath(1), "33"}});
    // The target area is removed first, so that finding it afterwards proves that the dump created
    // it.
    m_rig.instrument().removeArea(PS::Patch, PS::User, 7);
    driveAsFrame(*page, *container);

    page->sendPsDataByBulkDump();

    // The container stands for number 7 in the store, and the dump keeps the number but goes to
    // the user area. The store itself must stay without such an area, as the last check shows.
    QVERIFY(m_rig.instrument().hasArea(PS::Patch, PS::User, 7));
    QCOMPARE(m_rig.instrument().area(PS::Patch, PS::User, 7).data, kez::ted::data::encodePsDataContainer(*container));
    QVERIFY(!m_rig.instrument().hasArea(PS::Patch, PS::Store, 7));
}

QTEST_MAIN(TestEditorWidgetBase)
#include "tst_editorwidgetbase.moc"
