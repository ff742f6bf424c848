/*
 * Runs Qt tests of an editor frame's exports, receives and sends against an emulated instrument.
 * Each test opens a frame on a fresh settings folder, triggers a menu action by its text, and then
 * checks files, set values, message boxes or the messages the instrument heard. Actions that open
 * a dialog block until it is closed, so the answerers and box watchers have to exist before the
 * trigger. The instrument is shared by the whole run, while settings, frame and working directory
 * are renewed around each test. Where a test checks exact traffic, the frame is opened first and
 * the rig reset afterwards, so that start-up messages don't count.
 */
#include "boxwatcher.h"
#include "bulkdumpcommand.h"
#include "drawbartestframe.h"
#include "messagecatcher.h"
#include "modalanswerer.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "psdatasource.h"
#include "psitemstringtable.h"
#include "psparameterid.h"
#include "psselectiondialog.h"
#include "pstemplate.h"
#include "pythonrunner.h"
#include "editortesthost.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace tedtest;
using kez::dman::comm::AbstractCommand;
using kez::dman::comm::BulkDumpCommand;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::PsSelectionDialog;
namespace PS = kez::dman::sysex::PS;

namespace {

// Used where a reply is expected to stay away, so the test doesn't sit out the full default. With
// three tries, as in storeCollectionMissingArea, the waiting adds up to about 900 ms.
constexpr int ShortTimeoutMs = 300;
constexpr int SelectedNumberId = 27; // system parameter: the number of the area a transfer addresses

using DialogAnswerer = ModalAnswerer<PsSelectionDialog>;

// Chooses a row of the dialog's memory list ("Preset", "User", "Store") and a number.
DialogAnswerer::Answer chosen(int row, int number)
{
    // Row and number are captured by value because the answer runs later, once the dialog is open
    // and this function has long returned. The object names must match those in the dialog, since
    // findChild gives null for an unknown one.
    return [row, number](PsSelectionDialog *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("memType"))->setCurrentIndex(row);
        dialog->findChild<SimpleFader *>(QStringLiteral("number"))->setValue(quint64(number));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

// Answers a file dialog with the path.
ModalAnswerer<QFileDialog>::Answer savedAs(const QString &path)
{
    // The cast is needed because QFileDialog redeclares accept() as protected. The call is
    // virtual, so the file dialog's own accept still runs.
    return [path](QFileDialog *dialog) {
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    };
}

DialogAnswerer::Answer dialogCancelled()
{
    return [](PsSelectionDialog *dialog) { dialog->reject(); };
}

// A Drawbar set whose values all differ from the defaults, seeded by `seed`.
std::unique_ptr<PsDataContainer> drawbarSet(int seed)
{
    // Each value is (seed + key length) % (max + 1), which keeps it within 0..max of its
    // parameter. With seed 5, the 24-character key "8|DRAWBAR_BAR_POSITION|0" would get 29 % 9 = 2
    // if the max were 8. Keys of equal length and equal max share a value, so a test needing
    // distinct sets has to vary the seed.
    auto set = std::make_unique<PsDataContainer>(PS::Drawbar);
    set->decrementWriteBlock();
    set->decrementSendBlock();
    for (const QString &key : kez::ted::data::psTemplateKeys(PS::Drawbar)) {
        const PsParameterAttrib &attrib = PsGetParameterAttrib(PS::Drawbar, set->parameterIdOfKey(key));
        set->setValue(int((seed + key.size()) % (attrib.max + 1)), key);
    }
    return set;
}

// The parameter messages of the Drawbar category among `messages`.
QList<QByteArray> drawbarMessages(const QList<QByteArray> &messages)
{
    QList<QByteArray> found;
    for (const QByteArray &message : messages) {
        // The first body byte holds the category. The size test comes first because at() must not
        // be called past the end of a short message.
        if (message.size() > kez::dman::sysex::BodyOffset && message.at(kez::dman::sysex::BodyOffset) == PS::Drawbar)
            found.append(message);
    }
    return found;
}

QString drawbarText(const PsDataContainer &set, const QString &key)
{
    return set.valueText(key);
}

// What the data source writer makes of the sets, as the frame exports them.
QByteArray expectedSource(const QList<const PsDataContainer *> &sets, const QString &folder)
{
    QStringList files;
    for (int i = 0; i < sets.size(); ++i) {
        files.append(folder + QStringLiteral("/expected%1.drawbar").arg(i));
        sets.at(i)->saveToFile(files.last());
    }
    QBuffer buffer;
    kez::ted::data::writePsDataSource(PS::Drawbar, PS::Preset, files, &buffer, true);
    return buffer.data();
}

// gcc's verdict on one C file: "" when it compiles, "skip" without gcc.
QString gccVerdict(const QString &file, const QString &includeFolder)
{
    // Callers compare the result with "skip" before they treat it as an error text, so a machine
    // without gcc doesn't fail the test.
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    if (gcc.isEmpty())
        return QStringLiteral("skip");
    QProcess process;
    // The syntax check leaves no object file behind, and -Werror turns a mere warning, such as
    // excess array initializers, into a failure.
    process.start(gcc, {"-std=c99", "-fsyntax-only", "-Werror", "-I" + includeFolder, file});
    // A process that could not start also makes waitForFinished return false, so it ends here as
    // well and not as a successful compile.
    if (!process.waitForFinished(60000))
        return QStringLiteral("gcc did not finish");
    const QString output = QString::fromLocal8Bit(process.readAllStandardError());
    return process.exitCode() == 0 ? QString() : output;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and for exportNames around each
// data row. QObject has to stay the first base class because moc requires it. The frame itself is
// held by the fixture base and is released in cleanup().
class TestEditorFrameTransfers : public QObject, public FrameFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void exportNames_data();
    void exportNames();
    void exportsCompileAndParse();
    void bitPlacement();
    void exportFailuresAreShown();
    void receiveByBulk();
    void emptyBulkReplyChangesNothing();
    void receiveParameters();
    void silentParameterChangesNothing();
    void sendParameters();
    void sendByBulk();
    void cancelledDialogSendsNothing();
    void storeCollection();
    void storeCollectionMissingArea();

private:
    QString sourceFolder() const { return m_settings->path(QStringLiteral("Source")); }

    InstrumentRig m_rig;
    QString m_oldCurrent;
    std::unique_ptr<QTemporaryDir> m_workDir;
    std::unique_ptr<FrameSettings> m_settings;
};

void TestEditorFrameTransfers::initTestCase()
{
    // The rig is started once for all tests; init() merely resets it.
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
    // Recorded before init() first moves the process into a temporary directory, so that both
    // cleanups can return here.
    m_oldCurrent = QDir::currentPath();
}

void TestEditorFrameTransfers::cleanupTestCase()
{
    QDir::setCurrent(m_oldCurrent);
    m_rig.stop();
}

void TestEditorFrameTransfers::init()
{
    QVERIFY(m_rig.reset());
    // Stored areas survive a rig reset, which receiveByBulk relies on, so they are removed one by
    // one. Otherwise an area left by an earlier test could answer where a missing one is expected.
    for (const auto &[category, memType, number] : m_rig.instrument().areaKeys())
        m_rig.instrument().removeArea(category, memType, number);
    // The timeout is a static default shared by all bulk commands, and some tests shorten it.
    // Restoring it here covers tests that ended early on a failed check.
    BulkDumpCommand::setDefaultReplyTimeout(BulkDumpCommand::DefaultReplyTimeout);
    m_workDir = std::make_unique<QTemporaryDir>();
    // The CSV exports go to the current directory, so each test gets its own and finds no files of
    // another.
    QVERIFY(QDir::setCurrent(m_workDir->path()));
    m_settings = std::make_unique<FrameSettings>();
    // Room for three presets and two user sets; exportNames counts on these numbers.
    QVERIFY(m_settings->create(3, 2));
    m_settings->settings->cache[QStringLiteral("SourceOutputPath")] = sourceFolder();
    QVERIFY(FrameSettings::write(m_settings->presetList(), "A\nB\n/NA\n"));
    // Set A has drawbar position 3, which silentParameterChangesNothing expects to see unchanged.
    QVERIFY(m_settings->writeSet(QStringLiteral("A"), drawbarValues(1, 3)));
    QVERIFY(m_settings->writeSet(QStringLiteral("B"), drawbarValues(0, 6)));
}

void TestEditorFrameTransfers::cleanup()
{
    // The frame goes first, while the settings it was opened on still exist. The current directory
    // is left before the temporary one is deleted, because some platforms refuse to remove a
    // directory that is in use.
    m_frame.reset();
    m_settings.reset();
    QDir::setCurrent(m_oldCurrent);
    m_workDir.reset();
    // Faults belong to the shared instrument and would silence the same parameter in later tests.
    m_rig.instrument().setFaults({});
}

// --- exports -----------------------------------------------------------------------

void TestEditorFrameTransfers::exportNames_data()
{
    QTest::addColumn<int>("side");            // row of the frame's memory list
    QTest::addColumn<bool>("generate");
    QTest::addColumn<bool>("constData");
    QTest::addColumn<QString>("file");        // empty: none written
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<QString>("csv");

    QTest::newRow("preset, const") << 0 << true << true << "ps_preset_drawbar.c"
                                   << "const Drawbar DrawbarPresetData[PS_DRAWBAR_PRESET_NUM] = {"
                                   << "ParameterList_drawbar_preset.csv";
    QTest::newRow("preset, not const") << 0 << true << false << "ps_preset_drawbar.c"
                                       << "Drawbar DrawbarPresetData[PS_DRAWBAR_PRESET_NUM] = {"
                                       << "ParameterList_drawbar_preset.csv";
    // The constant flag is set here as well, yet the expected declaration has no const: the flag
    // acts on presets alone.
    QTest::newRow("user") << 1 << true << true << "ps_user_drawbar.c"
                          << "Drawbar DrawbarUserData[PS_DRAWBAR_USER_NUM] = {" << "ParameterList_drawbar_user.csv";
    QTest::newRow("no source") << 0 << false << true << "" << "" << "ParameterList_drawbar_preset.csv";
}

void TestEditorFrameTransfers::exportNames()
{
    QFETCH(int, side);
    QFETCH(bool, generate);
    QFETCH(bool, constData);
    QFETCH(QString, file);
    QFETCH(QString, declaration);
    QFETCH(QString, csv);
    // The settings and the memory list have to be in place before the actions are triggered, as
    // they decide file name, declaration and content.
    m_settings->set(ToneEditorSettings::GenerateSource, generate);
    m_settings->set(ToneEditorSettings::ConstPresetData, constData);
    DrawbarTestFrame &frame = openFrame();
    frame.memTypeBox()->setCurrentIndex(side);
    BoxWatcher boxes(QMessageBox::Ok);

    frame.action(QStringLiteral("Output C Source"))->trigger();
    frame.action(QStringLiteral("Output ParameterList CSV File"))->trigger();

    QCOMPARE(boxes.seen.size(), 0);
    const QStringList written = QDir(sourceFolder()).entryList(QDir::Files);
    // The exact list is compared, so an extra file fails too. The preset list of init() has no
    // $group line, hence no group header may appear.
    QCOMPARE(written, file.isEmpty() ? QStringList() : QStringList{file});
    if (!file.isEmpty()) {
        const QString source = QString::fromUtf8(FrameSettings::read(sourceFolder() + QLatin1Char('/') + file));
        QVERIFY2(source.contains(declaration), qPrintable(source.left(400)));
        QCOMPARE(source.contains(QLatin1String("const ")), side == 0 && constData);
        static const QRegularExpression separator(QStringLiteral("^// Drawbar \\d+  -"),
                                                  QRegularExpression::MultilineOption);
        // One separator comment is expected per array element: three on the preset side and two on
        // the user side, as the settings were created.
        QCOMPARE(source.count(separator), side == 0 ? 3 : 2);
    }
    QVERIFY(QFileInfo::exists(QDir::current().filePath(csv)));
}

void TestEditorFrameTransfers::exportsCompileAndParse()
{
    // Replaces the list from init() and must be written before the frame opens. It names two of
    // the three presets, so the third shows up as NA in the CSV.
    QVERIFY(FrameSettings::write(m_settings->presetList(), "$group Organs\nA\n$group Pads\nB\n"));
    DrawbarTestFrame &frame = openFrame();
    BoxWatcher boxes(QMessageBox::Ok);
    frame.action(QStringLiteral("Output C Source"))->trigger();
    frame.action(QStringLiteral("Output ParameterList CSV File"))->trigger();
    QCOMPARE(boxes.seen.size(), 0);
    const QString source = sourceFolder() + QStringLiteral("/ps_preset_drawbar.c");
    const QString header = sourceFolder() + QStringLiteral("/ps_drawbar_preset_group.h");
    QVERIFY(QFileInfo::exists(source));
    // A has index 0 and B has index 1, so the end value 2 of the second group is one past its last
    // member.
    QVERIFY(FrameSettings::read(header).contains("PS_DRAWBAR_PRESET_GROUP_PADS_END = 2"));

    // Minimal headers stand in for the instrument's own, giving the generated source just the
    // types it needs. PS_DRAWBAR_PRESET_NUM has to be 3: a smaller array would get excess
    // initializers, which -Werror rejects.
    const QString stubs = m_settings->path(QStringLiteral("stubs"));
    QVERIFY(FrameSettings::write(stubs + QStringLiteral("/psdir.h"), ""));
    QVERIFY(FrameSettings::write(stubs + QStringLiteral("/ps_drawbar.h"),
                                 "typedef struct { unsigned position; } DrawbarBar;\n"
                                 "typedef struct {\n"
                                 "    DrawbarBar bar[9];\n"
                                 "    unsigned percussion, percussion_decay_time, keyon_click, keyoff_click;\n"
                                 "    unsigned type, vibrato_rate, vibrato_depth;\n"
                                 "} Drawbar;\n"
                                 "#define PS_DRAWBAR_PRESET_NUM 3\n"));
    // The group header is checked through a small file that includes it and uses one of its
    // constants, so a missing or misspelt name fails the compile.
    const QString headerUser = stubs + QStringLiteral("/group.c");
    QVERIFY(FrameSettings::write(headerUser, "#include \"ps_drawbar_preset_group.h\"\n"
                                             "int first = PS_DRAWBAR_PRESET_GROUP_ORGANS_BEGIN;\n"));
    const QString sourceVerdict = gccVerdict(source, stubs);
    if (sourceVerdict != QLatin1String("skip")) {
        QCOMPARE(sourceVerdict, QString());
        QCOMPARE(gccVerdict(headerUser, sourceFolder()), QString());
    } else {
        qInfo("gcc not found: the C files are not compiled");
    }

    const QString csv = QDir::current().filePath(QStringLiteral("ParameterList_drawbar_preset.csv"));
    // The third row is the heading and sets the width that every row must have. Data follows from
    // the fourth row; rows with an empty first cell are skipped when the file names are compared.
    // A failed assertion keeps the verdict from being "ok".
    const QString verdict = runPython(QStringLiteral(R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='')))
width = len(rows[2])
assert rows[2][0] == 'FILE-#' and len(rows) > 3, 'head'
for number, row in enumerate(rows):
    assert len(row) == width, 'row %d has %d cells, not %d' % (number, len(row), width)
firsts = [row[:2] for row in rows[3:] if row[0]]
assert firsts == [['0', 'A.drawbar'], ['1', 'B.drawbar'], ['2', 'NA.drawbar']], firsts
print('ok')
)"),
                                      {csv});
    if (verdict == QLatin1String("skip"))
        QSKIP("no Python 3 to read the parameter list");
    QCOMPARE(verdict, QStringLiteral("ok"));
}

void TestEditorFrameTransfers::bitPlacement()
{
    // The instrument gives the same two values for whichever parameter is asked about. Index 0
    // supplies the second CSV column and index 1 the third, so each line must read key,12,15.
    m_rig.instrument().setParameter(PS::System, 59, 0, 12);
    m_rig.instrument().setParameter(PS::System, 59, 1, 15);
    DrawbarTestFrame &frame = openFrame();
    frame.action(QStringLiteral("Get All Parameter Bit Placement"))->trigger();

    const QStringList lines =
            QString::fromLatin1(FrameSettings::read(QDir::current().filePath(QStringLiteral("drawbar.csv"))))
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList keys = kez::ted::data::psTemplateKeys(PS::Drawbar);
    // Checked before the loop, which indexes both lists with the same i.
    QCOMPARE(lines.size(), keys.size());
    static const QRegularExpression shape(QStringLiteral("^[^,]+,\\d+,\\d+$"));
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(shape.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        QCOMPARE(lines.at(i), keys.at(i) + QStringLiteral(",12,15"));
    }
}

void TestEditorFrameTransfers::exportFailuresAreShown()
{
    // Each export is made to fail in its own way. No folder can be created below a regular file,
    // and the two CSV names are already taken by directories, which can't be opened for writing.
    const QString plain = m_settings->path(QStringLiteral("plain"));
    QVERIFY(FrameSettings::write(plain, "a regular file"));
    m_settings->settings->cache[QStringLiteral("SourceOutputPath")] = plain + QStringLiteral("/Source");
    const QString csv = QDir::current().filePath(QStringLiteral("ParameterList_drawbar_preset.csv"));
    QVERIFY(QDir().mkpath(csv));
    const QString bits = QDir::current().filePath(QStringLiteral("drawbar.csv"));
    QVERIFY(QDir().mkpath(bits));
    DrawbarTestFrame &frame = openFrame();
    BoxWatcher boxes(QMessageBox::Ok);

    frame.action(QStringLiteral("Output C Source"))->trigger();
    frame.action(QStringLiteral("Output ParameterList CSV File"))->trigger();
    frame.action(QStringLiteral("Get All Parameter Bit Placement"))->trigger();

    // One box per failed action, in the order of the triggers; the indexes below depend on it.
    QCOMPARE(boxes.seen.size(), 3);
    for (const BoxWatcher::Seen &seen : boxes.seen) {
        QCOMPARE(seen.title, QStringLiteral("warning"));
        // The text has to be the path, a line break and then a reason, so a break at the very end
        // would mean that the reason is empty.
        QVERIFY2(seen.text.contains(QLatin1Char('\n')) && !seen.text.endsWith(QLatin1Char('\n')),
                 qPrintable(seen.text));
    }
    QVERIFY(boxes.seen.at(0).text.startsWith(plain + QStringLiteral("/Source/ps_preset_drawbar.c\n")));
    QVERIFY(boxes.seen.at(1).text.startsWith(csv + QLatin1Char('\n')));
    QVERIFY(boxes.seen.at(2).text.startsWith(bits + QLatin1Char('\n')));
    QVERIFY(!QFileInfo::exists(plain + QStringLiteral("/Source")));
    QVERIFY(QFileInfo(csv).isDir());

    QVERIFY(frame.eventLoopRuns());
}

// --- receives ----------------------------------------------------------------------

void TestEditorFrameTransfers::receiveByBulk()
{
    const auto area = drawbarSet(5);
    m_rig.instrument().setArea(PS::Drawbar, PS::User, 1, kez::ted::data::encodePsDataContainer(*area));
    DrawbarTestFrame &frame = openFrame();
    // Drops the messages sent while the frame opened but keeps the stored area, which the receive
    // below still reads.
    QVERIFY(m_rig.reset());
    DialogAnswerer dialog({chosen(1, 1)});

    frame.action(QStringLiteral("Receive All Parameters (by Bulk Dump)"))->trigger();

    QCOMPARE(dialog.answered(), 1);
    for (const QString &key : kez::ted::data::psTemplateKeys(PS::Drawbar))
        QCOMPARE(frame.psData()->valueText(key), drawbarText(*area, key));
    QCOMPARE(frame.unsavedRows(), QList<int>{0});
    QCOMPARE(frame.editor->position->valueString(), drawbarText(*area, PositionPath));
    QCOMPARE(frame.editor->percussion->valueString(), area->value(PercussionPath) ? QStringLiteral("1") : "0");
    // Taking over received values must not send them back to the instrument as parameter changes.
    QCOMPARE(drawbarMessages(m_rig.heardParameters()), QList<QByteArray>());
    // The buffer holds the received set.
    frame.selectPsItem(1);
    frame.selectPsItem(0);
    QCOMPARE(frame.editor->position->valueString(), drawbarText(*area, PositionPath));
}

void TestEditorFrameTransfers::emptyBulkReplyChangesNothing()
{
    BulkDumpCommand::setDefaultReplyTimeout(ShortTimeoutMs);
    DrawbarTestFrame &frame = openFrame();
    // No area was stored for User 1, so the request runs into the shortened timeout and these
    // values must survive it.
    const PsDataContainer::ValueMap before = frame.psData()->values();
    MessageCatcher catcher;
    DialogAnswerer dialog({chosen(1, 1)});

    frame.action(QStringLiteral("Receive All Parameters (by Bulk Dump)"))->trigger();

    QCOMPARE(dialog.answered(), 1);
    QCOMPARE(catcher.texts().filter(QStringLiteral("Bulk Receive Error")).size(), 1);
    QCOMPARE(frame.psData()->values(), before);
    QCOMPARE(frame.unsavedRows(), QList<int>());
}

void TestEditorFrameTransfers::receiveParameters()
{
    const int position = drawbarId("DRAWBAR_BAR_POSITION");
    const int percussion = drawbarId("DRAWBAR_PERCUSSION");
    m_rig.instrument().setParameter(PS::Drawbar, position, 0, 7);
    m_rig.instrument().setParameter(PS::Drawbar, percussion, 0, 1);
    DrawbarTestFrame &frame = openFrame();
    // The target is the selected row 1, while the dialog asks for Preset 2. The unsaved mark must
    // therefore appear on row 1, not on the number that was read.
    frame.selectPsItem(1);
    QVERIFY(m_rig.reset());
    DialogAnswerer dialog({chosen(0, 2)});

    frame.action(QStringLiteral("Receive All Parameters"))->trigger();

    QCOMPARE(dialog.answered(), 1);
    QCOMPARE(frame.psData()->valueText(PositionPath), QStringLiteral("7"));
    // The instrument holds one position value for all bars, so the last bar reads 7 just like the
    // first. The vibrato rate was not set on it and comes back as 0.
    QCOMPARE(frame.psData()->valueText(QStringLiteral("8|DRAWBAR_BAR_POSITION|0")), QStringLiteral("7"));
    QCOMPARE(frame.psData()->value(PercussionPath), 1);
    QCOMPARE(frame.psData()->value(QStringLiteral("|DRAWBAR_VIBRATO_RATE|0")), 0);
    QCOMPARE(frame.editor->position->value(), quint64(7));
    QVERIFY(frame.editor->percussion->isChecked());
    QCOMPARE(frame.unsavedRows(), QList<int>{1});
    QCOMPARE(drawbarMessages(m_rig.heardParameters()), QList<QByteArray>());
}

void TestEditorFrameTransfers::silentParameterChangesNothing()
{
    AbstractCommand::setDefaultParameterReplyTimeout(ShortTimeoutMs);
    qztest::InstrumentFaults faults;
    // One parameter gives no answer while the position would deliver 7. That the position stays 3
    // shows that a receive is taken over completely or not at all.
    faults.silentParameters = {drawbarId("DRAWBAR_VIBRATO_DEPTH")};
    m_rig.instrument().setFaults(faults);
    m_rig.instrument().setParameter(PS::Drawbar, drawbarId("DRAWBAR_BAR_POSITION"), 0, 7);
    DrawbarTestFrame &frame = openFrame();
    const PsDataContainer::ValueMap before = frame.psData()->values();
    MessageCatcher catcher;
    DialogAnswerer dialog({chosen(0, 2)});

    frame.action(QStringLiteral("Receive All Parameters"))->trigger();

    QCOMPARE(dialog.answered(), 1);
    const QStringList errors = catcher.texts().filter(QStringLiteral("Receive Error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("\"Drawbar\"")), qPrintable(errors.first()));
    QCOMPARE(frame.psData()->values(), before);
    QCOMPARE(frame.editor->position->value(), quint64(3));
    QCOMPARE(frame.unsavedRows(), QList<int>());
}

// --- sends -------------------------------------------------------------------------

void TestEditorFrameTransfers::sendParameters()
{
    DrawbarTestFrame &frame = openFrame();
    frame.selectPsItem(1);
    // Opening the frame and selecting a row may send messages of their own, and the comparison
    // below covers every parameter message heard.
    QVERIFY(m_rig.reset());

    frame.action(QStringLiteral("Send All Parameters"))->trigger();

    QList<QByteArray> expected;
    // The expected list holds one message per template key, in template order and addressed to
    // Preset 1, the selected row. A change in the sending order fails the test even if all values
    // arrive.
    for (const QString &key : kez::ted::data::psTemplateKeys(PS::Drawbar)) {
        int id = 0;
        kez::dman::sysex::BlockNumber blocks;
        uint index = 0;
        frame.psData()->parseKey(key, &id, &blocks, &index);
        expected.append(drawbarMessage(PS::Preset, 1, id, blocks, frame.psData()->value(key)));
    }
    QCOMPARE(m_rig.heardParameters(), expected);
}

void TestEditorFrameTransfers::sendByBulk()
{
    DrawbarTestFrame &frame = openFrame();
    DialogAnswerer dialog({chosen(0, 2)});

    frame.action(QStringLiteral("Send All Parameters (by Bulk Dump)"))->trigger();

    QCOMPARE(dialog.answered(), 1);
    const QByteArray blob = kez::ted::data::encodePsDataContainer(*frame.psData());
    // Guards the comparison below, which would prove nothing between two empty blobs.
    QVERIFY(!blob.isEmpty());
    // The area may arrive after the trigger has returned, so the check polls. It also makes sure
    // that the area exists before its data is read.
    QTRY_VERIFY(m_rig.instrument().hasArea(PS::Drawbar, PS::Preset, 2));
    QCOMPARE(m_rig.instrument().area(PS::Drawbar, PS::Preset, 2).data, blob);
}

void TestEditorFrameTransfers::cancelledDialogSendsNothing()
{
    DrawbarTestFrame &frame = openFrame();
    QVERIFY(m_rig.reset());
    // One cancel for each of the three actions; the count below shows that each of them did ask.
    DialogAnswerer dialogs({dialogCancelled(), dialogCancelled(), dialogCancelled()});
    const PsDataContainer::ValueMap before = frame.psData()->values();

    frame.action(QStringLiteral("Send All Parameters (by Bulk Dump)"))->trigger();
    frame.action(QStringLiteral("Receive All Parameters"))->trigger();
    frame.action(QStringLiteral("Receive All Parameters (by Bulk Dump)"))->trigger();

    QCOMPARE(dialogs.answered(), 3);
    // Looks at all traffic and not just parameter messages, so a bulk request sent before the
    // dialog was answered would fail too.
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
    QCOMPARE(frame.psData()->values(), before);
}

// --- the store collection ----------------------------------------------------------

void TestEditorFrameTransfers::storeCollection()
{
    std::vector<std::unique_ptr<PsDataContainer>> areas;
    for (int number = 0; number < 3; ++number) {
        // Seeds 1, 4 and 7 give the areas different contents, so swapped or repeated areas would
        // show in the written source.
        areas.push_back(drawbarSet(number * 3 + 1));
        m_rig.instrument().setArea(PS::Drawbar, PS::Store, number,
                                   kez::ted::data::encodePsDataContainer(*areas.back()));
    }
    DrawbarTestFrame &frame = openFrame();
    const QString output = m_settings->path(QStringLiteral("collected/store.c"));
    QVERIFY(QDir().mkpath(QFileInfo(output).absolutePath()));
    ModalAnswerer<QFileDialog> saveAs({savedAs(output)});

    // The doubled ampersand is Qt's way of writing a literal one in an action text, and the lookup
    // uses the text in that raw form.
    frame.action(QStringLiteral("Get All Store Data && Save To C Source"))->trigger();

    QCOMPARE(saveAs.answered(), 1);
    const QByteArray written = FrameSettings::read(output);
    QVERIFY(written.contains("const Drawbar DrawbarPresetData[PS_DRAWBAR_PRESET_NUM] = {"));
    QCOMPARE(written, expectedSource({areas[0].get(), areas[1].get(), areas[2].get()}, m_workDir->path()));
}

void TestEditorFrameTransfers::storeCollectionMissingArea()
{
    BulkDumpCommand::setDefaultReplyTimeout(ShortTimeoutMs);
    // Number 1 is left out between two present areas, so the collection begins well and fails
    // midway.
    for (int number : {0, 2})
        m_rig.instrument().setArea(PS::Drawbar, PS::Store, number,
                                   kez::ted::data::encodePsDataContainer(*drawbarSet(number)));
    DrawbarTestFrame &frame = openFrame();
    QVERIFY(m_rig.reset());
    const QString output = m_settings->path(QStringLiteral("store.c"));
    ModalAnswerer<QFileDialog> saveAs({savedAs(output)});
    BoxWatcher boxes(QMessageBox::Ok);
    MessageCatcher catcher;

    frame.action(QStringLiteral("Get All Store Data && Save To C Source"))->trigger();

    QCOMPARE(saveAs.answered(), 1);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().text, QStringLiteral("Error."));
    // All three errors belong to area 1, which is tried three times before the collection gives up
    // with a single box.
    QCOMPARE(catcher.texts().filter(QStringLiteral("Bulk Receive Error")).size(), 3);
    // Each try first points the instrument at the area.
    const QByteArray selectSecond = parameterMessage(PS::System, SelectedNumberId, {}, 0, 1);
    QCOMPARE(m_rig.heardParameters().count(selectSecond), 3);
    // An incomplete collection must leave no file, although the save dialog was answered.
    QVERIFY(!QFileInfo::exists(output));
}

QTEST_MAIN(TestEditorFrameTransfers)
#include "tst_editorframetransfers.moc"
