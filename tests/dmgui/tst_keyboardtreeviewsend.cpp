/*
 * Sends files to a virtual instrument through a KeyboardTreeView and checks what arrives there,
 * what the rows show meanwhile and what the user is told. Most tests load a row, attach a SendLog,
 * drop files with synthetic drag events and wait for the finished commands. The received data is
 * then compared with the items the program itself would make from the same files. Refused,
 * cancelled and failed sends are checked through the log, the message signals and the packets the
 * instrument received. The instrument lasts for the whole class, while the view, the progress
 * indicator and a temporary folder are made anew around each test.
 */
#include "abstractfile.h"
#include "boxwatcher.h"
#include "bulksendcommandresult.h"
#include "commandprogressindicator.h"
#include "datacategories.h"
#include "datapackage.h"
#include "deviceinfolist.h"
#include "genericchecker.h"
#include "keyboardviewfixture.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "opendatafile.h"
#include "scriptedcommand.h"
#include "settings.h"
#include "smfbuilder.h"
#include "testfiles.h"
#include "tonedatacategories.h"
#include "writefailure.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

using namespace kez::dman;
using gui::KeyboardTreeView;
namespace CommandErrorCode = comm::CommandErrorCode;

namespace {

constexpr int SendTreePhrase = sysex::PS::PhraseDir;
constexpr int SendTreeSetting = sysex::PS::Spec;
constexpr int SendTreeStore = sysex::PS::Store;
// An upper limit for the waits on finished sends. The waits end as soon as the results are there.
constexpr int TreeSendTimeoutMs = 30000;

// Returned as the base class pointer, which is also the type the test data columns require.
const data::DataCategory *melody()
{
    return data::MelodyDataCategory::instance();
}

const data::DataCategory *sendTreePhrase()
{
    return data::PhraseDataCategory::instance();
}

const data::KeyboardInfo *sendTreeModel()
{
    return data::keyboardInfoInUse();
}

// The area name as the list shows it, for building the expected titles and messages.
QString sendTreeAreaName(const data::DataCategory *category, int row)
{
    return sendTreeModel()->areaName(category->categoryNumber(), 2, row);
}

// A short song on channel 1: two notes one after the other.
QByteArray song()
{
    // The adjacent literals are joined into one string before fromHex() reads them.
    const QByteArray track = QByteArray::fromHex("00903C64" "8360803C40" "00903E64" "8360803E40" "00FF2F00");
    return qztest::smfFile(0, 480, {track});
}

// The items that writing `bytes` as a file of `category` to `area` sends.
QList<comm::BulkDataItem> itemsOf(const data::DataCategory *category, const QByteArray &bytes, int area)
{
    // Uses the program's own file reader and transfer code, so the tests compare with what a send
    // of these bytes should deliver. Bytes that do not open as a file of the category give an
    // empty list.
    int result = -1;
    const auto file = file::openDataFile(category, sendTreeModel()->modelId(), bytes, &result);
    return file ? category->transferItems(file.data(), area) : QList<comm::BulkDataItem>();
}

// Titles given at the commands' starts and the commands' results, in order.
struct SendLog : QObject
{
    QStringList titles;
    QList<comm::BulkSendCommandResult> results;
    // Counts sends as they are queued, so it can be checked right after a drop, without waiting
    // for the transfer.
    int registered = 0;
    QList<QPair<int, QString>> errors;

    explicit SendLog(KeyboardTreeView *view)
    {
        connect(view, &KeyboardTreeView::commandStarted, this,
                [this](const QVariant &title) { titles.append(title.toString()); });
        // The result travels inside a QVariant and is unpacked here, so that tests can read its
        // error code and whether data went out.
        connect(view, &KeyboardTreeView::commandFinished, this, [this](const QVariant &result) {
            results.append(result.value<comm::BulkSendCommandResult>());
        });
        connect(view, &KeyboardTreeView::newCommandRegistered, this, [this] { ++registered; });
        connect(view, &KeyboardTreeView::notifyError, this,
                [this](CommandErrorCode::T code, const QString &text) { errors.append({int(code), text}); });
    }
};

} // namespace

// The writing side of the instrument memory view: files dropped on its rows,
// converted phrases, cleared areas and the handling of finished transfers.
class TestKeyboardTreeViewSend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void dropsGoToConsecutiveAreas_data();
    void dropsGoToConsecutiveAreas();
    void dropRefusal_data();
    void dropRefusal();
    void packageSendsEveryElement();
    void filesThatAreNotSent_data();
    void filesThatAreNotSent();
    void midiFileIsSentAsPhrase();
    void unwritablePhraseIsReported();
    void cancelRejectsEveryItemSilently();
    void failedSendsAreRejectedAndReported_data();
    void failedSendsAreRejectedAndReported();
    void trashClearsSelectedAreas_data();
    void trashClearsSelectedAreas();

private:
    KeyboardTreeView *view() const { return m_rig.view; }
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    // Reloads with the category, shows the row and waits until it is read.
    void loadRow(const data::DataCategory *category, int row);
    // A copy of a template (or other bytes) in the test's folder.
    QString writeFile(const QString &name, const QByteArray &bytes);
    QString templateCopy(const QString &templateName, const QString &name);
    // Drops the files on the row as the PC folder view's payload.
    void dropOnRow(int row, const QStringList &paths);
    // Rows count from 0 and areas from this number, so a row's area is firstArea() + row.
    int firstArea(const data::DataCategory *category) const { return sendTreeModel()->firstArea(category); }

    keyboardviewtest::ViewRig m_rig;
    // The view is connected to this object's signals, so cleanup() tears the view down first and
    // resets the indicator after it.
    std::unique_ptr<gui::CommandProgressIndicator> m_indicator;
    // Holds the files to be dropped and, below it, the program's data directory. A new one for
    // each test keeps their files apart.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestKeyboardTreeViewSend::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestKeyboardTreeViewSend::cleanupTestCase()
{
    m_rig.rig.stop();
}

void TestKeyboardTreeViewSend::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Moves the program's data directory into the temporary folder, away from the user's own
    // files. The directory is not created here, so a test that writes into it has to make it
    // first.
    etc::Settings::instance()->mainDataDirectory = m_folder->filePath(QStringLiteral("data"));
    // Default conversion settings, so that stored settings or an earlier test have no influence on
    // converted phrases.
    etc::Settings::instance()->phraseConvertSetting = etc::PhraseConvertSetting();
    QVERIFY(m_rig.build());
    m_indicator = std::make_unique<gui::CommandProgressIndicator>();
    // Answers the question asked before an area is overwritten, so that drops onto filled areas
    // run through without a box.
    view()->setReplaceCheckerFactory([] { return new etc::AlwaysYesChecker; });
    // The signals are given as text and matched at run time, so a changed signature in the
    // indicator has to be changed here too.
    view()->setCommandControl(m_indicator.get(), SIGNAL(cancelRequested()), m_indicator.get(),
                              SIGNAL(suspendChangeRequested(bool)));
}

void TestKeyboardTreeViewSend::cleanup()
{
    // The view goes before the indicator and the folder it was given are destroyed.
    QVERIFY(m_rig.tearDown());
    // The instrument outlives the test, so faults left in it would reach the next one.
    instrument().setFaults({});
    m_indicator.reset();
    m_folder.reset();
}

// Scrolling to the row is part of loading it, since the view reads just the rows in sight and a
// few around them. It also leaves the row where a drop can hit it. A failed check returns from
// this helper alone, not from the test.
void TestKeyboardTreeViewSend::loadRow(const data::DataCategory *category, int row)
{
    view()->reload(category);
    view()->scrollTo(view()->standardModel()->index(row, 1));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig.text(row, 1) != KeyboardTreeView::LoadingText, 20000);
    QVERIFY(m_rig.settle());
}

// Gives an empty string if the file cannot be opened or written in full. The file is closed, and
// its data flushed, when the function returns.
QString TestKeyboardTreeViewSend::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Copies the template out of the program's resources, because the view is given paths of files on
// disk.
QString TestKeyboardTreeViewSend::templateCopy(const QString &templateName, const QString &name)
{
    return writeFile(name, readBytes(QStringLiteral(":/empty/q60/") + templateName));
}

void TestKeyboardTreeViewSend::dropOnRow(int row, const QStringList &paths)
{
    // A plain object serves as the source, so the payload does not seem to come from the view
    // under test.
    QObject pcView;
    data::MimeData payload(&pcView);
    payload.filePaths = paths;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    // The payload carries the paths twice, as filePaths and as URLs.
    payload.setUrls(urls);
    // The point is in viewport coordinates, so the row has to be scrolled into sight before this
    // is called.
    const QPoint pos = view()->visualRect(view()->standardModel()->index(row, 1)).center();
    // The enter event comes before the drop, as in a real drag.
    QDragEnterEvent enter(pos, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &enter);
    QDropEvent event(pos, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() returns after the event has been handled, so the payload can live on the stack
    // and the caller can check the results at once.
    QApplication::sendEvent(view()->viewport(), &event);
}

void TestKeyboardTreeViewSend::dropsGoToConsecutiveAreas_data()
{
    QTest::addColumn<int>("fromEnd");      // target row counted from the last; -1: row 10
    QTest::addColumn<QString>("laterRows"); // what the rows after the target show at the drop
    QTest::addColumn<int>("sent");
    QTest::newRow("row 10") << -1 << "read" << 3;
    // Two rows are left from here to the end of the list, so the third file finds no area and is
    // not sent.
    QTest::newRow("second-to-last row") << 1 << "read" << 2;
    // The last row read of those around the view: the rows below it are not read yet.
    QTest::newRow("later rows not read yet") << -1 << "unread" << 3;
    // The next row waits for a send queued before the drop, which writes it first.
    QTest::newRow("next row queued") << -1 << "queued" << 3;
}

void TestKeyboardTreeViewSend::dropsGoToConsecutiveAreas()
{
    QFETCH(int, fromEnd);
    QFETCH(QString, laterRows);
    QFETCH(int, sent);

    const int rows = sendTreeModel()->areaCount(melody());
    // Counted back from the last row: fromEnd 1 gives rows - 2, with one more row after it.
    int target = fromEnd < 0 ? 10 : rows - 1 - fromEnd;
    if (laterRows == QLatin1String("unread")) {
        loadRow(melody(), 0);
        // The last row of the margin below the view: it is read while the next one still shows the
        // loading text, as the two checks below confirm.
        target = m_rig.bottomRow() + KeyboardTreeView::RowsAroundView;
        QVERIFY(m_rig.text(target, 1) != KeyboardTreeView::LoadingText);
        QCOMPARE(m_rig.text(target + 1, 1), KeyboardTreeView::LoadingText);
    } else {
        loadRow(melody(), target);
        // The third file can reach target + 2, or the last row if the list ends sooner, so the
        // rows up to there should have been read.
        QTRY_VERIFY(m_rig.text(std::min(target + 2, rows - 1), 1) != KeyboardTreeView::LoadingText);
    }
    // Three different templates, so that files landing in the wrong order would show in the data
    // comparison.
    const QStringList templates{"Untitled_Guitar.ZTN", "Untitled_Lead.ZTN", "Untitled_Piano.ZTN"};
    QStringList paths;
    for (const QString &name : templates)
        paths.append(templateCopy(name, QStringLiteral("tone%1.ZTN").arg(paths.size() + 1)));
    SendLog log(view());
    QSignalSpy messages(gui::MessageDialog::instance(), qOverload<int, const QVariant &>(&gui::MessageDialog::requested));

    QStringList titles;
    {
        // Only the queued case puts the hold to use. Leaving this block lets the communication
        // thread go on, so the drop is made while the earlier send is still waiting.
        StepHold hold;
        if (laterRows == QLatin1String("queued")) {
            holdCommunicationThread(*m_rig.rig.communicator, hold);
            // Goes to the row after the target, which the second dropped file will write as well.
            m_rig.view->sendFileToArea(templateCopy("Untitled_Piano.ZTN", "early.ZTN"), nullptr,
                                       firstArea(melody()) + target + 1);
            titles.append(QStringLiteral("Sending \"early.ZTN\" to PCM Melody %1")
                              .arg(sendTreeAreaName(melody(), target + 1)));
        }
        // In sight for the drop, before the view reads the rows it now shows.
        view()->scrollTo(view()->standardModel()->index(target, 1));
        dropOnRow(target, paths);
    }
    // Results and titles of the send made before the drop come first in the log, so the dropped
    // files' entries start at 1 in that case and at 0 otherwise.
    const int earlier = int(titles.size());
    // Checked straight after the drop, as the sends are registered while the event is handled.
    QCOMPARE(log.registered, earlier + sent);
    for (int i = 0; i < sent; ++i)
        QCOMPARE(m_rig.text(target + i, 1), KeyboardTreeView::QueuedText);
    QTRY_COMPARE_WITH_TIMEOUT(log.results.size(), earlier + sent, TreeSendTimeoutMs);

    for (int i = 0; i < sent; ++i) {
        titles.append(QStringLiteral("Sending \"tone%1.ZTN\" to PCM Melody %2").arg(i + 1).arg(
            sendTreeAreaName(melody(), target + i)));
        QCOMPARE(log.results.at(earlier + i).error, CommandErrorCode::NoError);
        const int area = firstArea(melody()) + target + i;
        // For the row that was queued before, this shows that the dropped file was written after
        // the earlier one and replaced it.
        for (const comm::BulkDataItem &item : itemsOf(melody(), readBytes(paths.at(i)), area))
            QCOMPARE(instrument().area(item.category, item.memType, item.number).data, item.data);
    }
    // The titles are noted as the commands start, so this also fixes the order of the sends.
    QCOMPARE(log.titles, titles);
    // After the last send every row reads its new contents.
    for (int i = 0; i < sent; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.size(target + i) > 0, 10000);
    // Neither a message nor an error appears, not even for the file that found no area.
    QVERIFY(messages.isEmpty());
    QVERIFY(log.errors.isEmpty());
}

void TestKeyboardTreeViewSend::dropRefusal_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("refusal"); // what the user is told; empty: the row takes files
    // A row whose contents are not known takes files too: the send reads the
    // area itself and asks before replacing what it holds.
    QTest::newRow("loading") << "loading" << QString();
    QTest::newRow("error") << "error" << QString();
    QTest::newRow("queued") << "queued" << QString();
    QTest::newRow("known row") << "known" << QString();
    QTest::newRow("instrument not connected") << "unlisted"
                                              << QStringLiteral("Nothing was sent: the instrument is not connected.");
}

// Brings row 0 into the wanted state and asks the view directly what it would tell the user,
// without dropping anything.
void TestKeyboardTreeViewSend::dropRefusal()
{
    QFETCH(QString, state);
    QFETCH(QString, refusal);

    BoxWatcher boxes(QMessageBox::Ok);
    // The rig's view is a ProbeView, which lets tests call dropRefusal().
    const auto *probeView = static_cast<keyboardviewtest::ProbeView *>(view());
    // Declared outside the branches so that the queued send is still held back when the row is
    // checked at the end.
    StepHold hold;
    if (state == QLatin1String("loading")) {
        // Not waited for: the row still shows the loading text when it is checked.
        view()->reload(sendTreePhrase());
    } else if (state == QLatin1String("unlisted")) {
        // Taken away before the reload, so that the list is built with no instrument.
        view()->setKeyboardCommunicator(nullptr);
        view()->reload(sendTreePhrase());
    } else if (state == QLatin1String("error")) {
        qztest::InstrumentFaults existenceUnanswered;
        existenceUnanswered.silentParameters = {comm::SystemParameterCommand::CurrentPsExistence};
        instrument().setFaults(existenceUnanswered);
        // Every way this loading ends is a failure: a memory answer judged
        // late only fails it sooner.
        m_rig.failQueriesFast();
        view()->reload(sendTreePhrase());
        QTRY_COMPARE_WITH_TIMEOUT(m_rig.text(0, 1), KeyboardTreeView::ErrorText, 20000);
        // The failures' one message is answered before the test ends.
        QTRY_COMPARE(boxes.seen.size(), 1);
    } else {
        loadRow(sendTreePhrase(), 0);
        if (state == QLatin1String("queued")) {
            holdCommunicationThread(*m_rig.rig.communicator, hold);
            m_rig.view->sendFileToArea(templateCopy("Untitled.ZPH", "a.ZPH"), nullptr, firstArea(sendTreePhrase()));
            QCOMPARE(m_rig.text(0, 1), KeyboardTreeView::QueuedText);
        }
    }
    // An empty answer means that the row takes files.
    const QModelIndex index = view()->standardModel()->index(0, 1);
    QCOMPARE(probeView->dropRefusal(index), refusal);
}

// Applies a package with a melody file, a phrase file and a name outside the data folder, while
// the list shows melodies. The phrase has no row in that list and must be sent all the same.
void TestKeyboardTreeViewSend::packageSendsEveryElement()
{
    loadRow(melody(), 0);
    // The data directory is set by init() but does not exist yet.
    QVERIFY(QDir().mkpath(etc::Settings::instance()->mainDataDirectory));
    const QDir dataFolder(etc::Settings::instance()->mainDataDirectory);
    const QByteArray piano = readBytes(QStringLiteral(":/empty/q60/Untitled_Piano.ZTN"));
    const QByteArray phraseBytes = readBytes(QStringLiteral(":/empty/q60/Untitled.ZPH"));
    QVERIFY(!piano.isEmpty() && !phraseBytes.isEmpty());
    {
        // The enclosing block closes both files before the package is applied, so their contents
        // are on disk by then.
        QFile file(dataFolder.filePath("piano.ZTN"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(piano);
        QFile other(dataFolder.filePath("groove.ZPH"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(phraseBytes);
    }
    // A name that leads out of the data folder is not read, though the file is there.
    QVERIFY(!templateCopy(QStringLiteral("Untitled.ZPH"), QStringLiteral("outside.ZPH")).isEmpty());
    data::DataPackage package;
    package.append(data::DataPackageElement(melody(), firstArea(melody()) + 4, QStringLiteral("piano.ZTN")));
    package.append(data::DataPackageElement(sendTreePhrase(), firstArea(sendTreePhrase()) + 7, QStringLiteral("groove.ZPH")));
    package.append(data::DataPackageElement(sendTreePhrase(), firstArea(sendTreePhrase()) + 8, QStringLiteral("../outside.ZPH")));
    SendLog log(view());

    view()->applyDataPackage(&package);
    // Two of the three elements are queued. The third is reported as a read error and does not
    // stop the others.
    QCOMPARE(log.registered, 2);
    QCOMPARE(log.errors, (QList<QPair<int, QString>>{{int(CommandErrorCode::FileReadError), QString()}}));
    QCOMPARE(m_rig.text(4, 1), KeyboardTreeView::QueuedText);
    QTRY_COMPARE_WITH_TIMEOUT(log.results.size(), 2, TreeSendTimeoutMs);
    for (const auto &[category, bytes, area] : {std::tuple{melody(), piano, firstArea(melody()) + 4},
                                                std::tuple{sendTreePhrase(), phraseBytes, firstArea(sendTreePhrase()) + 7}}) {
        for (const comm::BulkDataItem &item : itemsOf(category, bytes, area))
            QCOMPARE(instrument().area(item.category, item.memType, item.number).data, item.data);
    }
    // The melody row is in the current list and is read again after its send, which gives it a
    // size.
    QTRY_VERIFY_WITH_TIMEOUT(m_rig.size(4) > 0, 10000);
}

void TestKeyboardTreeViewSend::filesThatAreNotSent_data()
{
    QTest::addColumn<const data::DataCategory *>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no such file
    QTest::addColumn<int>("message");      // the message requested with the name; 0: none
    QTest::addColumn<int>("error");        // the code given through notifyError; -1: none

    // A track chunk with no file header in front of it, so the name promises a MIDI file but the
    // contents do not hold up.
    const QByteArray noHeader = QByteArray("MTrk") + QByteArray(40, '\0');
    QTest::newRow("MIDI file without a header") << sendTreePhrase() << "song.mid" << noHeader << 4 << -1;
    QTest::newRow("synth file on a melody area")
        << melody() << "synth.ZSY" << readBytes(QStringLiteral(":/empty/q60/Untitled.ZSY")) << 4 << -1;
    // Cut to its first 50 bytes, so the file begins properly but is not complete.
    QTest::newRow("damaged melody file") << melody() << "cut.ZTN"
                                        << readBytes(QStringLiteral(":/empty/q60/Untitled_Piano.ZTN")).left(50)
                                        << 4 << -1;
    // A null array, which is not the same as an empty one, tells the test to write no file. This
    // case is reported through notifyError and not through a message.
    QTest::newRow("missing file") << melody() << "gone.ZTN" << QByteArray() << 0 << 6;
}

void TestKeyboardTreeViewSend::filesThatAreNotSent()
{
    QFETCH(const data::DataCategory *, category);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, message);
    QFETCH(int, error);

    BoxWatcher boxes(QMessageBox::Ok);
    loadRow(category, 2);
    // A null array gives a path where nothing exists; other contents are written out first.
    const QString path = bytes.isNull() ? m_folder->filePath(name) : writeFile(name, bytes);
    QVERIFY(!path.isEmpty());
    SendLog log(view());
    QSignalSpy messages(gui::MessageDialog::instance(), qOverload<int, const QVariant &>(&gui::MessageDialog::requested));
    const QString before = m_rig.text(2, 1);

    dropOnRow(2, {path});
    QCOMPARE(log.registered, 0);
    // The row keeps its text, so it was not marked as queued for a file that is not sent.
    QCOMPARE(m_rig.text(2, 1), before);
    if (message) {
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toInt(), message);
        QCOMPARE(messages.first().at(1).toString(), name);
    } else {
        QVERIFY(messages.isEmpty());
    }
    QCOMPARE(log.errors.size(), error < 0 ? 0 : 1);
    if (error >= 0)
        QCOMPARE(log.errors.first(), qMakePair(error, QString()));
    // Settling first gives a send that was queued by mistake the time to reach the instrument.
    // Only then does the empty list of data packets mean anything.
    QVERIFY(m_rig.settle());
    QVERIFY(instrument().received(sysex::MsgKind::HBS).isEmpty());
}

void TestKeyboardTreeViewSend::midiFileIsSentAsPhrase()
{
    loadRow(sendTreePhrase(), 3);
    const QString path = writeFile(QStringLiteral("song.mid"), song());
    SendLog log(view());
    dropOnRow(3, {path});
    QCOMPARE(log.registered, 1);
    QTRY_COMPARE_WITH_TIMEOUT(log.results.size(), 1, TreeSendTimeoutMs);
    QCOMPARE(log.results.first().error, CommandErrorCode::NoError);
    // The title names the file the user dropped and not the phrase made from it.
    QCOMPARE(log.titles, QStringList{QStringLiteral("Sending \"song.mid\" to Phrase ") + sendTreeAreaName(sendTreePhrase(), 3)});
    // The instrument is asked by index, so the area number is converted with indexOfArea(). For
    // converted files the test checks that data arrived, not its exact bytes.
    QVERIFY(instrument().hasArea(SendTreePhrase, SendTreeStore, sendTreePhrase()->indexOfArea(firstArea(sendTreePhrase()) + 3)));
    QVERIFY(!instrument().area(SendTreePhrase, SendTreeStore, sendTreePhrase()->indexOfArea(firstArea(sendTreePhrase()) + 3)).data.isEmpty());
}

// A disk too full for the converted phrase: the user hears of it and nothing is sent.
void TestKeyboardTreeViewSend::unwritablePhraseIsReported()
{
    BoxWatcher boxes(QMessageBox::Ok);
    loadRow(sendTreePhrase(), 3);
    // Written before the disk is made to fail, so the failure hits the conversion and not the
    // source file.
    const QString path = writeFile(QStringLiteral("song.mid"), song());
    SendLog log(view());
    QSignalSpy messages(gui::MessageDialog::instance(), qOverload<int, const QVariant &>(&gui::MessageDialog::requested));
    {
        // The failure covers the temporary folder, which also holds the data directory, and ends
        // with the block so that the checks after it run normally.
        WriteFailureScope fullDisk(WriteFailure::FullDisk, m_folder->path());
        QZ_REQUIRE_WRITE_FAILURE(fullDisk);
        dropOnRow(3, {path});
    }
    QCOMPARE(log.registered, 0);
    QTRY_COMPARE(messages.size(), 1);
    // The message carries the name of the dropped file.
    QCOMPARE(messages.first().at(0).toInt(), 3);
    QCOMPARE(messages.first().at(1).toString(), QStringLiteral("song.mid"));
    QTRY_COMPARE(boxes.seen.size(), 1);
    QVERIFY(m_rig.settle());
    QVERIFY(instrument().received(sysex::MsgKind::HBS).isEmpty());
}

// Cancels three sends before any has started, then checks that each ends as cancelled and is
// rejected at the instrument without a word to the user.
void TestKeyboardTreeViewSend::cancelRejectsEveryItemSilently()
{
    QSignalSpy messages(gui::MessageDialog::instance(), qOverload<int, const QVariant &>(&gui::MessageDialog::requested));
    loadRow(melody(), 0);
    QStringList paths;
    for (int i = 0; i < 3; ++i)
        paths.append(templateCopy(QStringLiteral("Untitled_Piano.ZTN"), QStringLiteral("p%1.ZTN").arg(i)));
    SendLog log(view());
    {
        StepHold hold;
        // The thread is held before the drop, so that none of the sends can start before the
        // cancel reaches them.
        holdCommunicationThread(*m_rig.rig.communicator, hold);
        dropOnRow(0, paths);
        m_indicator->requestCancelWithoutConfirm();
    }
    // A cancelled command still delivers its result, so three results are expected.
    QTRY_COMPARE_WITH_TIMEOUT(log.results.size(), 3, TreeSendTimeoutMs);
    for (const comm::BulkSendCommandResult &result : log.results)
        QCOMPARE(result.error, CommandErrorCode::Cancelled);
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::RJC, 3, 10000));
    QVERIFY(m_rig.settle());
    // The wait above ends with the third rejection. Counting again after settling shows that there
    // is no fourth.
    QCOMPARE(instrument().received(sysex::MsgKind::RJC).size(), 3);
    QVERIFY(log.errors.isEmpty());
    QVERIFY(messages.isEmpty());
    // The rows are read again and take drops once more.
    for (int row = 0; row < 3; ++row) {
        // Cancelling must not leave a row stuck: it leaves the loading state again and accepts
        // drops.
        QTRY_VERIFY(m_rig.text(row, 1) != KeyboardTreeView::LoadingText);
        QVERIFY(static_cast<keyboardviewtest::ProbeView *>(view())->dropRefusal(
            view()->standardModel()->index(row, 1)).isEmpty());
    }
}

void TestKeyboardTreeViewSend::failedSendsAreRejectedAndReported_data()
{
    QTest::addColumn<bool>("changeArea"); // else every data packet is answered with ERR
    QTest::addColumn<int>("code");        // -1: any failure but a cancel
    QTest::newRow("ERR replies") << false << -1;
    QTest::newRow("area changed after listing") << true << int(CommandErrorCode::KeyboardDataDifferent);
}

void TestKeyboardTreeViewSend::failedSendsAreRejectedAndReported()
{
    QFETCH(bool, changeArea);
    QFETCH(int, code);

    // The row is chosen freely, but the data, the drop and the expected names all have to refer to
    // it.
    const int row = 5;
    const int index = melody()->indexOfArea(firstArea(melody()) + row);
    // The area is filled before the list is loaded, so the view remembers this name and content as
    // what the user saw.
    instrument().setArea(melody()->indexCategoryNumber(), SendTreeStore, index, patternBytes(60, 1), QStringLiteral("Shown"));
    loadRow(melody(), row);
    QCOMPARE(m_rig.text(row, 1), QStringLiteral("Shown"));
    if (changeArea) {
        // Changed behind the list's back: the row still shows "Shown". The size stays at 60 bytes,
        // so the difference is in the name and contents.
        instrument().setArea(melody()->indexCategoryNumber(), SendTreeStore, index, patternBytes(60, 2),
                             QStringLiteral("Changed"));
    } else {
        qztest::InstrumentFaults errors;
        errors.errOnKinds = {sysex::MsgKind::HBS};
        instrument().setFaults(errors);
    }
    SendLog log(view());
    dropOnRow(row, {templateCopy(QStringLiteral("Untitled_Piano.ZTN"), QStringLiteral("piano.ZTN"))});
    QTRY_COMPARE_WITH_TIMEOUT(log.results.size(), 1, TreeSendTimeoutMs);
    QCOMPARE(log.errors.size(), 1);
    const int reported = log.errors.first().first;
    // The error shown to the user and the result of the command must carry the same code.
    QCOMPARE(reported, int(log.results.first().error));
    if (code >= 0)
        QCOMPARE(reported, code);
    // This matters for the case whose code is left open: any failure will do there, but not
    // success or a cancel.
    QVERIFY(reported != CommandErrorCode::NoError && reported != CommandErrorCode::Cancelled);
    // The area is named as the list and the replace question name it, with
    // whether any of its data went out.
    const QString label = QStringLiteral("PCM Melody Area ") + sendTreeAreaName(melody(), row);
    // The wording depends on whether data had already gone out, which the result itself says. With
    // ERR replies either wording may be right.
    const QString told = log.results.first().dataSent
        ? QStringLiteral("Sending to %1 stopped partway: part of its data may have reached the instrument.").arg(label)
        : QStringLiteral("Nothing was sent to %1.").arg(label);
    // Compares the first line alone and leaves the rest of the text open.
    QCOMPARE(log.errors.first().second.section(QLatin1Char('\n'), 0, 0), told);
    // A changed area has to be noticed before the first data packet, so nothing of it is
    // overwritten.
    if (changeArea)
        QVERIFY(!log.results.first().dataSent);
    QVERIFY(instrument().waitForReceived(sysex::MsgKind::RJC, 1, 10000));
    instrument().setFaults({});
    // The row is read again after the failure and ends up neither loading nor queued.
    QTRY_VERIFY(m_rig.text(row, 1) != KeyboardTreeView::LoadingText
                && m_rig.text(row, 1) != KeyboardTreeView::QueuedText);
}

void TestKeyboardTreeViewSend::trashClearsSelectedAreas_data()
{
    QTest::addColumn<const data::DataCategory *>("category");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("cleared");

    using L = QList<int>;
    QTest::newRow("two phrase areas with data") << sendTreePhrase() << L{2, 4} << 2;
    QTest::newRow("an empty phrase area") << sendTreePhrase() << L{1} << 0;
    // The cast to the base class gives the value the exact type of its column, which Qt Test
    // requires. The area holds data but cannot be cleared, so no command is expected.
    QTest::newRow("setting") << static_cast<const data::DataCategory *>(data::SpecDataCategory::instance()) << L{0}
                             << 0;
    QTest::newRow("all data") << static_cast<const data::DataCategory *>(data::AllDataCategory::instance()) << L{0}
                              << 0;
}

void TestKeyboardTreeViewSend::trashClearsSelectedAreas()
{
    QFETCH(const data::DataCategory *, category);
    QFETCH(QList<int>, rows);
    QFETCH(int, cleared);

    BoxWatcher boxes(QMessageBox::Yes);
    instrument().setArea(SendTreePhrase, SendTreeStore, 2, patternBytes(500, 2), QStringLiteral("Two"));
    instrument().setArea(SendTreePhrase, SendTreeStore, 4, patternBytes(700, 4), QStringLiteral("Four"));
    instrument().setArea(SendTreeSetting, 0, 0, patternBytes(300, 5));
    // The last row is the lowest of the selection. Once it is read, the rows above it in sight are
    // read too.
    loadRow(category, rows.last());
    for (int row : rows) {
        // Selects whole rows, as the view does for the user, and adds them to what is already
        // selected.
        view()->selectionModel()->select(view()->standardModel()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    SendLog log(view());
    view()->sendToTrash();
    QCOMPARE(log.registered, cleared);
    // Nothing to clear means that no command is registered, and after settling no data packet has
    // reached the instrument either.
    if (!cleared) {
        QVERIFY(m_rig.settle());
        QVERIFY(instrument().received(sysex::MsgKind::HBS).isEmpty());
        return;
    }
    for (int row : rows)
        QCOMPARE(m_rig.text(row, 1), KeyboardTreeView::QueuedText);
    QTRY_COMPARE_WITH_TIMEOUT(log.results.size(), cleared, TreeSendTimeoutMs);
    QStringList titles;
    for (int row : rows) {
        titles.append(QStringLiteral("Deleting Phrase Area ") + sendTreeAreaName(sendTreePhrase(), row));
        const int area = firstArea(sendTreePhrase()) + row;
        // Clearing an area means sending it the category's empty file. The expected data is built
        // the same way and compared item by item.
        const QSharedPointer<file::AbstractFile> empty = sendTreePhrase()->newFile();
        empty->parse(sendTreePhrase()->emptyFileData(area));
        for (const comm::BulkDataItem &item : sendTreePhrase()->transferItems(empty.data(), area))
            QCOMPARE(instrument().area(item.category, item.memType, item.number).data, item.data);
    }
    QCOMPARE(log.titles, titles);
    // The watcher would have answered Yes, but no box may appear: sendToTrash() clears without one
    // here.
    QVERIFY(boxes.seen.isEmpty());
}

// The .moc include that follows belongs to it, as the test class is defined in this source file.
QTEST_MAIN(TestKeyboardTreeViewSend)
#include "tst_keyboardtreeviewsend.moc"
