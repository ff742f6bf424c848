/*
 * Drives the five-row wave file dialog and the gain dialog through their real widgets and compares
 * what they show and return with fixed expectations. Each test gets a fresh selection dialog whose
 * file chooser hands back m_offered at once and records its arguments in m_asked, so no system
 * file dialog opens. The selection test replays short action strings as clicks and tree
 * selections, then reads rows, selection and path list back. Two tests also save a picture and
 * fail if it cannot be written to the folder named by the QZ_GRAB_DIR macro.
 */
#include "dmguiresources.h"
#include "settings.h"
#include "userwaveconvertgaindialog.h"
#include "userwaveconvertwavmultiselectdialog.h"

#include <QAbstractItemModelTester>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace kez::dman;
using namespace kez::dman::gui;

// The user-wave page's two small dialogs: the gain and the five-file selection.
class TestUserWaveDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void selectionActions_data();
    void selectionActions();
    void selectionForm();
    void okWithNothingChosen();
    void gainRangeAndKeptValue();

private:
    QTreeWidget *splits() const { return m_dialog->findChild<QTreeWidget *>(QStringLiteral("splits")); }
    void click(const char *name) const;
    void select(const QList<int> &rows) const;
    QStringList rowPaths() const;
    QList<int> selectedRows() const;

    QTemporaryDir m_folder;
    std::unique_ptr<UserWaveConvertWavMultiSelectDialog> m_dialog;
    QStringList m_offered;
    QStringList m_asked;
};

void TestUserWaveDialogs::initTestCase()
{
    initDmGuiResources();
    QVERIFY(m_folder.isValid());
    // Only the path is set here, the folder is not created. Settings is one shared instance, so
    // the path holds for every test in this program.
    etc::Settings::instance()->waveDataDirectory = m_folder.filePath(QStringLiteral("waves"));
}

void TestUserWaveDialogs::init()
{
    m_offered.clear();
    m_asked.clear();
    // The chooser reads m_offered when it is called, not when the dialog is built, so a test can
    // set the answer at any time before it clicks "openWav".
    m_dialog = std::make_unique<UserWaveConvertWavMultiSelectDialog>(
        [this](QWidget *, const QString &caption, const QString &folder, const QString &filter) {
            m_asked << caption << folder << filter;
            return m_offered;
        });
}

void TestUserWaveDialogs::cleanup()
{
    m_dialog.reset();
}

void TestUserWaveDialogs::click(const char *name) const
{
    QAbstractButton *button = m_dialog->findChild<QAbstractButton *>(QLatin1String(name));
    // QVERIFY2 returns from this helper only: an unknown button name marks the test as failed and
    // prints the name, but the calling test goes on with its next statement.
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestUserWaveDialogs::select(const QList<int> &rows) const
{
    // The tree allows several selected rows, so without this the new rows would join the old
    // selection. Rows count from 0 and must exist, since topLevelItem() gives null outside the
    // range.
    splits()->clearSelection();
    for (int row : rows)
        splits()->topLevelItem(row)->setSelected(true);
}

QStringList TestUserWaveDialogs::rowPaths() const
{
    QStringList paths;
    for (int row = 0; row < UserWaveConvertWavMultiSelectDialog::RowCount; ++row)
        paths << m_dialog->itemPath(row);
    return paths;
}

QList<int> TestUserWaveDialogs::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < splits()->topLevelItemCount(); ++row) {
        if (splits()->topLevelItem(row)->isSelected())
            rows << row;
    }
    return rows;
}

void TestUserWaveDialogs::selectionActions_data()
{
    // Each action: "add a b c" (the chooser offers those files), "select 1 2"
    // (rows, from 0), or the name of a button.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("seven files fill five rows")
        << QStringList{"add a b c d e f g"} << QStringList{"a", "b", "c", "d", "e"} << QList<int>{};
    QTest::newRow("two more after three")
        << QStringList{"add a b c", "add d e"} << QStringList{"a", "b", "c", "d", "e"} << QList<int>{};
    QTest::newRow("three more after four: one taken")
        << QStringList{"add a b c d", "add e f g"} << QStringList{"a", "b", "c", "d", "e"} << QList<int>{};
    QTest::newRow("all filled: nothing added")
        << QStringList{"add a b c d e", "add f"} << QStringList{"a", "b", "c", "d", "e"} << QList<int>{};
    QTest::newRow("remove row 2 of three")
        << QStringList{"add a b c", "select 1", "remove"} << QStringList{"a", "c", "", "", ""} << QList<int>{};
    // Rows 0 and 2 hold a and c; once they are gone, b and d close up to rows 0 and 1, and the
    // selection ends on row 0 alone.
    QTest::newRow("remove rows 1 and 3, row 1 stays selected")
        << QStringList{"add a b c d", "select 0 2", "remove"} << QStringList{"b", "d", "", "", ""} << QList<int>{0};
    QTest::newRow("up on row 1") << QStringList{"add a b c", "select 0", "upItem"} << QStringList{"a", "b", "c", "", ""}
                                 << QList<int>{0};
    // Rows 3 and 4 are free here, yet c stays in row 2: moving it past the last filled row would
    // leave a gap in the list.
    QTest::newRow("down on the last filled row")
        << QStringList{"add a b c", "select 2", "downItem"} << QStringList{"a", "b", "c", "", ""} << QList<int>{2};
    // b and c move up together and a drops below them, giving b c a d; the selection follows the
    // files from rows 1 and 2 to 0 and 1.
    QTest::newRow("rows 2-3 up as a block")
        << QStringList{"add a b c d", "select 1 2", "upItem"} << QStringList{"b", "c", "a", "d", ""} << QList<int>{0, 1};
    QTest::newRow("rows 1-2 down as a block")
        << QStringList{"add a b c d e", "select 0 1", "downItem"} << QStringList{"c", "a", "b", "d", "e"}
        << QList<int>{1, 2};
    QTest::newRow("block at the bottom stays")
        << QStringList{"add a b c d e", "select 3 4", "downItem"} << QStringList{"a", "b", "c", "d", "e"}
        << QList<int>{3, 4};
    // "add" without names leaves m_offered empty, which is how a cancelled chooser answers.
    // QStringList(5) is five empty strings.
    QTest::newRow("cancelled chooser adds nothing") << QStringList{"add"} << QStringList(5) << QList<int>{};
}

void TestUserWaveDialogs::selectionActions()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, selected);
    for (const QString &action : actions) {
        QStringList words = action.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString verb = words.takeFirst();
        if (verb == QLatin1String("add")) {
            m_offered = words;
            click("openWav");
        } else if (verb == QLatin1String("select")) {
            QList<int> chosen;
            for (const QString &word : std::as_const(words))
                chosen << word.toInt();
            select(chosen);
        } else {
            click(qPrintable(verb));
        }
    }
    QCOMPARE(rowPaths(), rows);
    QCOMPARE(selectedRows(), selected);
    // The expected paths are the rows before the first empty one: a, c, "", "", "" gives a and c.
    // With five filled rows std::find returns the end, so the whole list is expected.
    QCOMPARE(m_dialog->selectedPaths(), QStringList(rows.begin(), std::find(rows.begin(), rows.end(), QString())));
    // indexOf() gives 2 for the rows a, c, "", "", "" and -1 when no row is empty, so a full
    // dialog must report -1.
    const int firstEmpty = int(rows.indexOf(QString()));
    QCOMPARE(m_dialog->firstEmptyRow(), firstEmpty);
}

void TestUserWaveDialogs::selectionForm()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Import Multiple Wave Files"));
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QTreeWidget *tree = splits();
    // The tester lives until the function returns, so it also checks the model while the click on
    // "openWav" below fills rows.
    QAbstractItemModelTester tester(tree->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Target Split"));
    QCOMPARE(tree->headerItem()->text(1), QStringLiteral("Wave File Path"));
    QCOMPARE(tree->topLevelItemCount(), 5);
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(tree->topLevelItem(row)->text(0), QStringLiteral("Split %1").arg(row + 1));
        QVERIFY(!tree->topLevelItem(row)->icon(0).isNull());
    }
    QCOMPARE(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(!tree->rootIsDecorated());
    QCOMPARE(tree->iconSize(), QSize(24, 24));

    // "Add Files" starts in the WAVE folder, made when missing.
    // Three files, so that the grab shows filled and empty rows.
    m_offered = QStringList{QStringLiteral("/w/one.wav"), QStringLiteral("/w/two.wav"), QStringLiteral("/w/three.wav")};
    click("openWav");
    const QString folder = etc::Settings::instance()->waveDataDirectory;
    // Comparing the whole list also shows that one click asks exactly once, since a second call
    // would append three more entries.
    QCOMPARE(m_asked, (QStringList{"Select Wave Files (Up to 5 Files)", QDir(folder).absolutePath(),
                                   "Wave Files (*.WAV *.wav)"}));
    QVERIFY(QDir(folder).exists());
    QCOMPARE(m_dialog->selectedPaths(), m_offered);
    m_dialog->resize(660, 208);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QVERIFY(m_dialog->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("userwaveselect.png"))));
}

void TestUserWaveDialogs::okWithNothingChosen()
{
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QTest::mouseClick(m_dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // OK is accepted with no file chosen, so a caller has to expect an empty list after Accepted.
    QVERIFY(m_dialog->selectedPaths().isEmpty());
}

void TestUserWaveDialogs::gainRangeAndKeptValue()
{
    UserWaveConvertGainDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Gain Setting"));
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.size(), dialog.minimumSizeHint());
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    auto *spin = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("gain"));
    QCOMPARE(spin->minimum(), 0.0);
    QCOMPARE(spin->maximum(), 200.0);
    QCOMPARE(spin->decimals(), 2);
    QCOMPARE(dialog.gain(), 1.0);
    // gain() is the shown percentage divided by 100, after the spin box has limited it to 0 to
    // 200: 250 becomes 200 and gives 2.0, -5 becomes 0 and gives 0.0, 37.5 gives 0.375.
    for (const auto &[value, gain] : {std::pair{250.0, 2.0}, std::pair{-5.0, 0.0}, std::pair{37.5, 0.375}}) {
        spin->setValue(value);
        QCOMPARE(dialog.gain(), gain);
    }
    // Cancel keeps what was typed for the next showing.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The box still holds 37.5 from the loop; with all of it selected, the typed digits replace
    // the number instead of being inserted into it.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("42"));
    QVERIFY(dialog.grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("userwavegain.png"))));
    QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.gain(), 0.42);
}

QTEST_MAIN(TestUserWaveDialogs)
#include "tst_userwavedialogs.moc"
