/*
 * Checks the sequences unit of a performance page: step sequencer, arpeggio, phrase and the hidden
 * looper group. Its buttons open a modal data selector, whose choice goes into a hidden list and
 * from there to the container, the instrument, the undo buffer and the button text. Because the
 * dialog blocks the click, an answer is prepared beforehand, notes what the dialog opened on and
 * then operates it. Other tests edit the key ranges, which have to stay in order, or load values,
 * which must neither be sent nor recorded as undo steps.
 */
#include "datacategory.h"
#include "detachabletabwidget.h"
#include "editdataselector.h"
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "editorpartsundobufferitem.h"
#include "editortesthost.h"
#include "keyboardinfo.h"
#include "lookupcombobox.h"
#include "messagecatcher.h"
#include "modalanswerer.h"
#include "patchetccontrollerunitwidget.h"
#include "patchetceffectunitwidget.h"
#include "patchetcsequencesunitwidget.h"
#include "patcheditorwidget.h"
#include "performancepagehost.h"
#include "psdatacontainer.h"
#include "ui_patchetcsequencesunitwidget.h"
#include "undobuffer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace kez::ted::gui;
using kez::dman::data::DataCategory;
using kez::ped::gui::EditDataSelector;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr int kSeqStepSequenceId = 161;
constexpr int kSeqChangeTimingId = 163;
// For arpeggio and phrase alike the high key's item directly follows the low key's. The key range
// tests compute it as low + 1, so these pairs must stay adjacent.
constexpr int kSeqArpeggioLowId = 167;
constexpr int kSeqArpeggioHighId = 168;
constexpr int kSeqArpeggioTypeId = 169;
constexpr int kSeqPhraseId = 173;
constexpr int kSeqPhraseLowId = 174;
constexpr int kSeqPhraseHighId = 175;
// The user area that initTestCase() names. It appears as "User03" in the stored text and as
// "U:0-3" on the button.
constexpr int kSeqUserStepArea = 3;
const QString kSeqUserStepName = QStringLiteral("Night Run");

using SequencesAnswerer = ModalAnswerer<EditDataSelector>;

// The performance page with access to its sequences unit.
struct SequencesPageHost : tedtest::ShownPerformancePage
{
    PatchEtcSequencesUnitWidget *unit() const { return editor.sequencesUnit(); }
    Ui::PatchEtcSequencesUnitWidget &ui() const { return *unit()->ui(); }
    // The stored text, which can differ from what the control shows; unshownChangeTimingIsReported
    // depends on that difference.
    QString stored(int id) const { return value(id); }
    // Stands for opening stored data: the container is filled first, then the controls from it.
    // Messages heard afterwards are at most reads of names, and no undo step is made.
    void load(const PsDataContainer::ValueMap &values)
    {
        container.setValues(values);
        editor.loadAllPartValues();
    }
    // The items of this unit belong to the whole performance and not to a part, so the block in
    // the key is empty.
    void loadText(int id, const QString &text) { load({{container.key(id, {}, 0), text}}); }
    // The tab must be current and the window shown before isVisible() or a grab says anything
    // about the unit.
    void showSequencersTab()
    {
        auto *tabs = editor.findChild<kez::dman::gui::DetachableTabWidget *>(QStringLiteral("tabWidget"));
        tabs->setCurrentWidget(editor.findChild<QWidget *>(QStringLiteral("tabSequencers")));
        editor.resize(editor.sizeHint().expandedTo(QSize(640, 300)));
        editor.show();
    }
    // The entries of the last undo step, as (item, new value).
    QList<QPair<int, QString>> lastStep()
    {
        QList<QPair<int, QString>> entries;
        // Gives null when there is no current step or when it is of another kind. The empty list
        // returned then fails the caller's comparison instead of crashing the test.
        auto *item = dynamic_cast<EditorPartsUndoBufferItem *>(editor.undoBuffer()->current());
        if (!item)
            return entries;
        // as_const keeps the loop from detaching the list that the undo item owns.
        for (const auto &entry : std::as_const(item->entries))
            entries.append({int(EditorPartsMixin::psIdOf(entry.part->widget())), entry.newValue});
        return entries;
    }
};

// The message expected for a change of one of this unit's items, with an empty block. The value is
// the list index and not the text.
QByteArray sequencesTopMessage(int id, int value)
{
    return tedtest::parameterMessage(PS::Patch, id, {}, 0, value);
}

QStringList sequencesComboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// What the data selector showed when it opened.
struct SequencesDialogView
{
    QString memType;
    // Stays -1 if the dialog opened without a current row.
    int row = -1;
    QString title;
};

// Notes what the dialog opened on, then answers: "cancel", "special" (OK
// with the special memory type) or "preset" / "user" with a row and OK.
SequencesAnswerer::Answer sequencesAnswer(SequencesDialogView *view, const QString &memType, int row = 0)
{
    // Called later, when the dialog is open. It writes through the captured pointer, so the view
    // must outlive the answerer.
    return [view, memType, row](EditDataSelector *dialog) {
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("dataList"));
        view->row = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
        view->title = dialog->windowTitle();
        for (const char *name : {"special", "preset", "user"}) {
            if (dialog->findChild<QRadioButton *>(QLatin1String(name))->isChecked())
                view->memType = QLatin1String(name);
        }
        // Comes after the view is filled, so cancelled dialogs report what they opened on as well.
        if (memType == QLatin1String("cancel")) {
            dialog->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
            return;
        }
        auto *type = dialog->findChild<QRadioButton *>(memType);
        // The two ways are not interchangeable. A click on "preset" or "user" refills the list
        // with that memory type, which the row chosen below needs.
        if (memType == QLatin1String("special"))
            type->setChecked(true); // hidden here: checked without refilling the list
        else
            type->click();
        // Has to follow the choice of memory type, since refilling the list would discard a row
        // picked earlier.
        list->setCurrentItem(list->topLevelItem(row));
        dialog->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    };
}

// The category under which a user entry's name is read. Anything but the step sequence and
// arpeggio items counts as phrase, so a new item needs its own case.
PS::Category sequencesCategoryOfItem(int id)
{
    switch (id) {
    case kSeqStepSequenceId:
        return PS::StepSeq;
    case kSeqArpeggioTypeId:
        return PS::ArpeggioDir;
    default:
        return PS::PhraseDir;
    }
}

} // namespace

class TestPatchEtcSequencesUnitWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void unitSitsOnItsPage();
    void dialogChoosesTheEntry_data();
    void dialogChoosesTheEntry();
    void keyRangesStayOrdered_data();
    void keyRangesStayOrdered();
    void setupHidesAndRemoves();
    void hiddenControlsReachTheirSlots();
    void unshownChangeTimingIsReported();
    void buttonTextsFollowLoadedValues();
    void formAndFocusOrder();
    void sequencersTabIsGrabbed();

private:
    tedtest::InstrumentRig m_rig;
};

void TestPatchEtcSequencesUnitWidget::initTestCase()
{
    QVERIFY(m_rig.start());
    const DataCategory *stepSeq = DataCategory::fromCategoryNumber(PS::StepSeq);
    QVERIFY(stepSeq);
    // Set once for the class. The name is still there after the reset in init(), and
    // buttonTextsFollowLoadedValues relies on that.
    m_rig.instrument().setArea(stepSeq->indexCategoryNumber(), PS::Store, stepSeq->indexOfArea(kSeqUserStepArea),
                               QByteArray(32, '\x01'), kSeqUserStepName);
}

void TestPatchEtcSequencesUnitWidget::cleanupTestCase()
{
    m_rig.stop();
}

void TestPatchEtcSequencesUnitWidget::init()
{
    QVERIFY(m_rig.reset());
}

void TestPatchEtcSequencesUnitWidget::unitSitsOnItsPage()
{
    SequencesPageHost host;
    PatchEtcSequencesUnitWidget *unit = host.unit();
    QVERIFY(unit);
    QCOMPARE(unit->psCategory(), PS::Patch);
    auto *page = host.editor.findChild<QWidget *>(QStringLiteral("sequencers"));
    QCOMPARE(unit->parentWidget(), page);
    auto *box = qobject_cast<QHBoxLayout *>(page->layout());
    QVERIFY(box);
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->itemAt(0)->widget(), unit);
    QCOMPARE(box->spacing(), 2);
    QCOMPARE(box->contentsMargins(), QMargins());

    // Joined after the controller unit and before the effect unit.
    const QList<EditorWidgetBase *> &children = host.editor.childEditors();
    // The order among the page's children is checked by position, not by adjacency, so units
    // placed in between do not break the test.
    QVERIFY(children.indexOf(host.editor.controllerUnit()) < children.indexOf(unit));
    QVERIFY(children.indexOf(unit) < children.indexOf(host.editor.effectUnit()));

    // Sixteen top-level bindings in their order.
    const QList<int> ids{160, 161, 162, 163, 164, 165, 166, 170, 169, 171, 167, 168, 173, 172, 174, 175};
    // The expected order is not ascending: 170 stands before 169, and 173 before 172. Parts are
    // compared by position, so the list has to match the order of binding.
    QCOMPARE(unit->parts().size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        EditorPartsMixin *part = unit->parts().at(i);
        QCOMPARE(int(EditorPartsMixin::psIdOf(part->widget())), ids.at(i));
        QCOMPARE(part->psBlock(), EditorPartsMixin::BlockNumber());
        // parts() and boundParts() must hold the same objects in the same order.
        // dialogChoosesTheEntry finds its lists through the second one.
        QCOMPARE(part, unit->boundParts().at(i).second);
    }
    // With no block the key starts directly with the separator.
    QCOMPARE(host.ui().tempo->psDataKey(&host.container), QStringLiteral("|PATCH_ETC_TEMPO|0"));
    // Without a PSID property the looper list belongs to no item, so a change there has nothing to
    // store or send.
    QVERIFY(!host.ui().looperNumber->property("PSID").isValid());
}

// The rows start and end at the borders of the ranges. Indexes 0 to 99 are presets and 100 to 199
// user areas, with no empty entry in front: user 5 is index 105, and index 199 opens the dialog on
// user row 99.
void TestPatchEtcSequencesUnitWidget::dialogChoosesTheEntry_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<QString>("openMemType");
    QTest::addColumn<int>("openRow");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("answerRow");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("preset 0 opens, user 5 chosen") << kSeqStepSequenceId << "stepSeqNumberButton" << 0 << "preset"
                                                   << 0 << "user" << 5 << 105 << "User05";
    QTest::newRow("preset 99 opens, preset 7 chosen") << kSeqArpeggioTypeId << "arpeggioTypeButton" << 99 << "preset"
                                                      << 99 << "preset" << 7 << 7 << "Preset07";
    QTest::newRow("user 0 opens, user 99 chosen") << kSeqPhraseId << "phraseNumberButton" << 100 << "user" << 0
                                                  << "user" << 99 << 199 << "User99";
    QTest::newRow("user 99 opens, preset 0 chosen") << kSeqStepSequenceId << "stepSeqNumberButton" << 199 << "user"
                                                    << 99 << "preset" << 0 << 0 << "Preset00";
    QTest::newRow("cancelled") << kSeqPhraseId << "phraseNumberButton" << 100 << "user" << 0 << "cancel" << 0 << 100
                               << "User00";
    // Answering OK with the special type must count as no choice: index 42 stays, although row 3
    // was current in the dialog.
    QTest::newRow("special memory type") << kSeqArpeggioTypeId << "arpeggioTypeButton" << 42 << "preset" << 42
                                         << "special" << 3 << 42 << "Preset42";
}

// Runs one dialog from the loaded start entry to the answer, then compares list, stored text,
// messages and undo steps. In the rows without a change the last two must show nothing.
void TestPatchEtcSequencesUnitWidget::dialogChoosesTheEntry()
{
    QFETCH(int, id);
    QFETCH(QString, button);
    QFETCH(int, startIndex);
    QFETCH(QString, openMemType);
    QFETCH(int, openRow);
    QFETCH(QString, answer);
    QFETCH(int, answerRow);
    QFETCH(int, index);
    QFETCH(QString, text);
    SequencesPageHost host;
    QComboBox *combo = nullptr;
    // Finds the list through its item, so that the row needs to name just the button.
    for (const auto &[item, part] : host.unit()->boundParts()) {
        if (item == id)
            combo = static_cast<QComboBox *>(part->widget());
    }
    QVERIFY(combo);
    // Loaded rather than selected, so the start entry leaves no undo step. It does set the button
    // text, which is compared after the undo.
    host.loadText(id, combo->itemText(startIndex));
    QCOMPARE(combo->currentIndex(), startIndex);
    auto *selector = host.unit()->findChild<QToolButton *>(button);
    const QString startButtonText = selector->text();
    // Removes the traffic of the set-up, including the read of a user entry's name.
    m_rig.heardParameters();
    const int steps = host.undoSteps();

    SequencesDialogView view;
    // Must exist before the click, which does not return until the dialog is closed.
    SequencesAnswerer answerer({sequencesAnswer(&view, answer, answerRow)});
    selector->click();

    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(view.memType, openMemType);
    QCOMPARE(view.row, openRow);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(host.stored(id), text);
    // False for the cancelled and the special row, whose expected index is the start index.
    const bool changed = index != startIndex;
    const QList<QByteArray> heard = m_rig.heardParameters();
    QList<QByteArray> expected;
    if (changed) {
        expected.append(sequencesTopMessage(id, index));
        // The button then reads a user entry's name from the instrument.
        if (answer == QLatin1String("user")) {
            // Causes the same read once more and adds its messages to the expected ones. The
            // parameter comes first, because the button text follows the change of the list.
            EditDataSelector::areaLabelAndName(sequencesCategoryOfItem(id), EditDataSelector::UserMemType, answerRow);
            expected += m_rig.heardParameters();
        }
    }
    QCOMPARE(heard, expected);
    QCOMPARE(host.undoSteps(), steps + (changed ? 1 : 0));
    if (!changed) {
        QCOMPARE(selector->text(), startButtonText);
        return;
    }
    // Shows that the text was renewed; its exact wording is checked in other tests.
    QVERIFY(selector->text() != startButtonText);
    QCOMPARE(host.lastStep(), (QList<QPair<int, QString>>{{id, text}}));
    // The undo must also bring back the button text, even though the text itself is not part of
    // the step.
    host.editor.undoCurrentData();
    QCOMPARE(combo->currentIndex(), startIndex);
    QCOMPARE(selector->text(), startButtonText);
}

// Each row gives the loaded pair, which end is edited, the chosen key, the pair expected
// afterwards and the item that is sent. A sent item of 0 means that the edit is refused.
void TestPatchEtcSequencesUnitWidget::keyRangesStayOrdered_data()
{
    QTest::addColumn<int>("lowId");
    // Adds the remaining columns. The low item's column has to come first, as the rows fill the
    // columns in this order.
    tedtest::addKeyRangeOrderColumns();
    for (const int lowId : {kSeqArpeggioLowId, kSeqPhraseLowId}) {
        const int highId = lowId + 1;
        const QByteArray pair = lowId == kSeqArpeggioLowId ? "arpeggio " : "phrase ";
        QTest::newRow(pair + "low onto high") << lowId << 60 << 72 << true << 72 << 71 << 72 << lowId;
        // The edited end gives way and the other one stays: low 90 against high 72 becomes 71, one
        // key below high.
        QTest::newRow(pair + "low above high") << lowId << 60 << 72 << true << 90 << 71 << 72 << lowId;
        // The same rule from the other side: high 60 against low 60 becomes 61.
        QTest::newRow(pair + "high onto low") << lowId << 60 << 72 << false << 60 << 60 << 61 << highId;
        QTest::newRow(pair + "high in order") << lowId << 60 << 72 << false << 100 << 60 << 100 << highId;
        QTest::newRow(pair + "low to C -1") << lowId << 60 << 72 << true << 0 << 0 << 72 << lowId;
        // No key lies below a high key of 0, so low cannot be put in order. The edit to 30 is
        // taken back to 60 and nothing is sent.
        QTest::newRow(pair + "high on C -1") << lowId << 60 << 0 << true << 30 << 60 << 0 << 0;
        // The counterpart at the top: above a low key of 127 there is no key left for high, so it
        // returns to 100.
        QTest::newRow(pair + "low on G  9") << lowId << 127 << 100 << false << 110 << 127 << 100 << 0;
        QTest::newRow(pair + "high to G  9") << lowId << 60 << 72 << false << 127 << 60 << 127 << highId;
    }
}

void TestPatchEtcSequencesUnitWidget::keyRangesStayOrdered()
{
    QFETCH(int, lowId);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(bool, editLow);
    QFETCH(int, chosen);
    QFETCH(int, lowAfter);
    QFETCH(int, highAfter);
    QFETCH(int, sentId);
    const int highId = lowId + 1;
    SequencesPageHost host;
    const bool arpeggio = lowId == kSeqArpeggioLowId;
    LookupComboBox *lowCombo = arpeggio ? host.ui().arpeggioKeyRangeLow : host.ui().phraseKeyRangeLow;
    LookupComboBox *highCombo = arpeggio ? host.ui().arpeggioKeyRangeHigh : host.ui().phraseKeyRangeHigh;
    // Loading does not put the pair in order. Two of the rows depend on this, as they start with
    // low above high.
    host.load({{host.container.key(lowId, {}, 0), lowCombo->itemText(low)},
               {host.container.key(highId, {}, 0), highCombo->itemText(high)}});
    m_rig.heardParameters();
    const int steps = host.undoSteps();

    (editLow ? lowCombo : highCombo)->setCurrentIndex(chosen);

    // The container holds the list index, so the values can be compared directly with the key
    // numbers of the row.
    QCOMPARE(host.container.value(lowId, {}, 0), lowAfter);
    QCOMPARE(host.container.value(highId, {}, 0), highAfter);
    // The control must show the corrected key and not the one that was picked.
    QCOMPARE(lowCombo->currentIndex(), lowAfter);
    QCOMPARE(highCombo->currentIndex(), highAfter);
    QVERIFY(!host.stored(lowId).isEmpty());
    QVERIFY(!host.stored(highId).isEmpty());
    // A refused edit must leave no trace: no message and no undo step.
    if (sentId == 0) {
        QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
        QCOMPARE(host.undoSteps(), steps);
        return;
    }
    // One message with the corrected value is expected. With low set to 90 the instrument hears 71
    // and nothing of the 90.
    const int sentValue = sentId == lowId ? lowAfter : highAfter;
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{sequencesTopMessage(sentId, sentValue)});
    QCOMPARE(host.undoSteps(), steps + 1);
    QCOMPARE(host.lastStep(), (QList<QPair<int, QString>>{{sentId, host.stored(sentId)}}));
    // One undo leads back to the loaded pair, without stopping at the key that was picked before
    // the correction.
    host.editor.undoCurrentData();
    QCOMPARE(lowCombo->currentIndex(), low);
    QCOMPARE(highCombo->currentIndex(), high);
}

void TestPatchEtcSequencesUnitWidget::setupHidesAndRemoves()
{
    SequencesPageHost host;
    // The list offers these two entries alone. The test with "Beat" needs it to be missing here.
    QCOMPARE(sequencesComboTexts(host.ui().stepSeqChangeTiming), (QStringList{"Wait", "Real"}));
    // A widget counts as visible only if its parents are shown too. On a page that is not shown
    // the checks for hidden controls would pass whatever the unit does.
    host.showSequencersTab();
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    QVERIFY(host.unit()->isVisible());
    QVERIFY(host.ui().stepSeqNumberButton->isVisible());
    QVERIFY(!host.ui().looperGroupBox->isVisible());
    // The casts give the pointers, which have different classes, one common type for the braces.
    for (QWidget *hidden : {static_cast<QWidget *>(host.ui().stepSeqNumber), static_cast<QWidget *>(host.ui().arpeggioType),
                            static_cast<QWidget *>(host.ui().phraseNumber), static_cast<QWidget *>(host.ui().looperNumber)})
        QVERIFY(!hidden->isVisible());
    // Loaded again, the hidden parts stay hidden.
    host.load({{host.container.key(kSeqStepSequenceId, {}, 0), QStringLiteral("User10")}});
    QVERIFY(!host.ui().stepSeqNumber->isVisible());
    QVERIFY(!host.ui().looperGroupBox->isVisible());
}

// Drives controls the user cannot see on the page. click() and setCurrentIndex() work on hidden
// widgets too, so their slots can be reached without showing them.
void TestPatchEtcSequencesUnitWidget::hiddenControlsReachTheirSlots()
{
    SequencesPageHost host;
    Ui::PatchEtcSequencesUnitWidget &ui = host.ui();
    // The buttons open the dialog, the looper's in its own variant.
    QList<SequencesDialogView> views(4);
    SequencesAnswerer answerer;
    // Queues one cancelling answer for each button, in the order of the clicks below. The answers
    // keep pointers into the list of views, which must therefore not grow from here on.
    for (SequencesDialogView &view : views)
        answerer.add(sequencesAnswer(&view, QStringLiteral("cancel")));
    for (QToolButton *button : {ui.stepSeqNumberButton, ui.arpeggioTypeButton, ui.phraseNumberButton, ui.looperNumberButton})
        button->click();
    QCOMPARE(answerer.answered(), 4);
    // The looper button was clicked last, so its view is the last one. Its title tells its variant
    // of the dialog from the other three.
    QCOMPARE(views.last().title, QStringLiteral("Looper Data Selector"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(views.at(i).title != views.last().title);

    // Index changes of the hidden lists set their button texts.
    const QList<QPair<QComboBox *, QToolButton *>> pairs{{ui.stepSeqNumber, ui.stepSeqNumberButton},
                                                         {ui.arpeggioType, ui.arpeggioTypeButton},
                                                         {ui.phraseNumber, ui.phraseNumberButton}};
    for (const auto &[combo, button] : pairs) {
        // Index 12 is preset 12, shown as bank and number in tens: 12 / 10 = 1 and 12 % 10 = 2
        // give "P:1-2". The name follows on the second line.
        combo->setCurrentIndex(12);
        QVERIFY2(button->text().startsWith(QStringLiteral("P:1-2\n")), qPrintable(button->text()));
        // No entry leaves the text.
        combo->setCurrentIndex(-1);
        QVERIFY(button->text().startsWith(QStringLiteral("P:1-2\n")));
    }
    // Adds entries for the index below to land on. The looper text has no bank, so index 2 gives
    // "U:2".
    ui.looperNumber->addItems({"0", "1", "2"});
    ui.looperNumber->setCurrentIndex(2);
    QVERIFY2(ui.looperNumberButton->text().startsWith(QStringLiteral("U:2\n")), qPrintable(ui.looperNumberButton->text()));
}

void TestPatchEtcSequencesUnitWidget::unshownChangeTimingIsReported()
{
    SequencesPageHost host;
    // Loads an entry the list does have, so there is a known text for the control to keep.
    host.loadText(kSeqChangeTimingId, QStringLiteral("Real"));
    m_rig.heardParameters();
    {
        // Limited to the load of the missing entry, so that exactly one message can be expected.
        MessageCatcher catcher;
        host.loadText(kSeqChangeTimingId, QStringLiteral("Beat"));
        QCOMPARE(catcher.texts().size(), 1);
        QVERIFY(catcher.texts().first().contains(QStringLiteral("Failed to Set Value: Beat")));
    }
    QCOMPARE(host.ui().stepSeqChangeTiming->currentText(), QStringLiteral("Real"));
    // The container keeps the loaded text even though the list cannot show it. Reporting the
    // problem must not alter the data, send anything or add an undo step.
    QCOMPARE(host.stored(kSeqChangeTimingId), QStringLiteral("Beat"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());
    QCOMPARE(host.undoSteps(), 0);
}

// Preset names are expected from the table of the keyboard model, user names from the instrument.
// Loading alone must bring both to the buttons.
void TestPatchEtcSequencesUnitWidget::buttonTextsFollowLoadedValues()
{
    const kez::dman::data::KeyboardInfo *model = kez::dman::data::keyboardInfoInUse();
    QVERIFY(model);
    // value() returns an empty string if the list is too short, so the check below ends the test
    // before an empty name could match anything.
    const QString eighthStep = model->presetNameList(DataCategory::fromCategoryNumber(PS::StepSeq)).value(7);
    QVERIFY(!eighthStep.isEmpty());
    const QString firstPhrase = model->presetNameList(DataCategory::fromCategoryNumber(PS::PhraseDir)).value(0);
    QVERIFY(!firstPhrase.isEmpty());

    SequencesPageHost host;
    host.load({{host.container.key(kSeqStepSequenceId, {}, 0), QStringLiteral("Preset07")},
               {host.container.key(kSeqPhraseId, {}, 0), QStringLiteral("Preset00")}});
    QCOMPARE(host.ui().stepSeqNumberButton->text(), QStringLiteral("P:0-7\n") + eighthStep);
    QCOMPARE(host.ui().phraseNumberButton->text(), QStringLiteral("P:0-0\n") + firstPhrase);

    // Pads the number to two digits, so area 3 becomes "User03", the way the list spells it.
    host.loadText(kSeqStepSequenceId, QStringLiteral("User%1").arg(kSeqUserStepArea, 2, 10, QLatin1Char('0')));
    QCOMPARE(host.ui().stepSeqNumberButton->text(), QStringLiteral("U:0-3\n") + kSeqUserStepName);
    // The preset texts need no such read. For the user entry the name has to be fetched, so some
    // traffic is expected here.
    QCOMPARE(m_rig.heardParameters().isEmpty(), false); // the name was read
    QCOMPARE(host.undoSteps(), 0);
}

void TestPatchEtcSequencesUnitWidget::formAndFocusOrder()
{
    // Built without a page, so no values are loaded and the buttons still have no text.
    PatchEtcSequencesUnitWidget unit;
    Ui::PatchEtcSequencesUnitWidget &ui = *unit.ui();
    QCOMPARE(unit.size(), QSize(498, 223));
    QCOMPARE(unit.objectName(), QStringLiteral("PatchEtcSequencesUnitWidget"));
    QStringList titles;
    for (const QGroupBox *box : {ui.groupBox_4, ui.groupBox, ui.groupBox_2, ui.groupBox_3, ui.looperGroupBox})
        titles.append(box->title());
    QCOMPARE(titles, (QStringList{"Tempo", "Step Sequencer", "Arpeggio", "Phrase", "Looper"}));
    for (QToolButton *button : {ui.stepSeqNumberButton, ui.arpeggioTypeButton, ui.phraseNumberButton, ui.looperNumberButton}) {
        QVERIFY(button->text().isEmpty());
        QCOMPARE(button->minimumWidth(), 100);
        QCOMPARE(button->font().family(), QStringLiteral("MS Gothic"));
        QCOMPARE(button->font().styleHint(), QFont::TypeWriter);
    }
    QCOMPARE(ui.tempo->minimumSize(), QSize(30, 30));
    QCOMPARE(ui.tempo->maximumSize(), QSize(30, 30));

    // The lists stand directly before their buttons in the focus order, including those that are
    // hidden on the page.
    const QList<QWidget *> controls{ui.tempo,
                                    ui.stepSeqNumber,
                                    ui.stepSeqNumberButton,
                                    ui.stepSeqKeyShift,
                                    ui.stepSeqSoloPart,
                                    ui.stepSeqChangeTiming,
                                    ui.stepSeqPattern,
                                    ui.arpeggioType,
                                    ui.arpeggioTypeButton,
                                    ui.arpeggioEnable,
                                    ui.arpeggioHold,
                                    ui.arpeggioKeyRangeLow,
                                    ui.arpeggioKeyRangeHigh,
                                    ui.arpeggioSync,
                                    ui.phraseNumber,
                                    ui.phraseNumberButton,
                                    ui.keyPlayEnable,
                                    ui.phraseKeyRangeLow,
                                    ui.phraseKeyRangeHigh,
                                    ui.looperNumber,
                                    ui.looperNumberButton};
    QCOMPARE(tedtest::focusOrderOf(controls), controls);

    unit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&unit));
    // Measured after the widget is shown, when the layout has given the controls their sizes.
    for (QWidget *lamp : {static_cast<QWidget *>(ui.stepSeqKeyShift), static_cast<QWidget *>(ui.arpeggioEnable),
                          static_cast<QWidget *>(ui.arpeggioHold), static_cast<QWidget *>(ui.keyPlayEnable)})
        QCOMPARE(lamp->height(), 20);
}

void TestPatchEtcSequencesUnitWidget::sequencersTabIsGrabbed()
{
    SequencesPageHost host;
    // Area 3 is the named one, so the grabbed picture shows a name from the instrument next to a
    // preset name.
    host.load({{host.container.key(kSeqStepSequenceId, {}, 0), QStringLiteral("User03")},
               {host.container.key(kSeqArpeggioTypeId, {}, 0), QStringLiteral("Preset12")}});
    host.showSequencersTab();
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    QVERIFY(!tedtest::saveGrab(host.editor, QStringLiteral("sequencers")).isEmpty());
}

QTEST_MAIN(TestPatchEtcSequencesUnitWidget)
#include "tst_patchetcsequencesunitwidget.moc"
