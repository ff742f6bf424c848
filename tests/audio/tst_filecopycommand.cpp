/*
 * Exercises a command that copies a file into a folder on a thread other than the test's.
 * CommandRun connects recorders to the command's signals, runs execute() on a new thread and hands
 * the collected CopyReports back once that thread has ended. Tests that interfere with a copy
 * connect their own slot to the progress signal directly, so it runs on the copying thread between
 * two chunks. The remaining ones compare the reports and the target folder after the run, call the
 * progress scaling and the target naming alone, or check the result type.
 */
#include "cardcommandsignals.h"
#include "filecopycommand.h"
#include "filecopycommandresult.h"
#include "filesizelimit.h"
#include "testfiles.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <climits>
#include <memory>
#include <unistd.h>

using namespace kez::dman::comm;

namespace {

using ProgressPairs = QList<QPair<int, int>>;
constexpr qint64 TwoMegabytes = 2000000;
constexpr int CopyThreadWaitMs = 60000;

// Bytes that differ from position to position, so that a copy shows whether
// every byte landed in its place.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Without the i / 251 term the bytes would repeat every 256 positions, and because a chunk of
    // 102400 bytes is 400 * 256, chunks written in the wrong order would go unnoticed.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// A copy command that lets the tests choose its target without copying.
class TargetChooser : public FileCopyCommand
{
public:
    using FileCopyCommand::FileCopyCommand;
    using FileCopyCommand::prepareTarget;
};

// What the command reports, recorded on the thread that runs it; read by the
// test thread only after that thread has ended.
struct CopyReports
{
    int started = 0;
    int finished = 0;
    ProgressPairs pairs;
    QList<double> fractions;
    FileCopyCommandResult result;
};

// Runs a command's execute() on a thread of its own, like the communication thread.
class CommandRun
{
public:
    explicit CommandRun(FileCopyCommand &command)
        : m_command(command)
    {
        cardtest::recordStartAndFinish(command, m_context, m_reports);
        // Direct connections make the lambdas run on the thread that emits. Queued ones would wait
        // for the event loop of the test thread, which is blocked in wait(), and the reports would
        // be missing.
        QObject::connect(&command, &AbstractCommand::progress, &m_context,
                         [this](int done, int total) { m_reports.pairs.append({done, total}); },
                         Qt::DirectConnection);
        QObject::connect(&command, &FileCopyCommand::progressByDouble, &m_context,
                         [this](double fraction) { m_reports.fractions.append(fraction); },
                         Qt::DirectConnection);
    }

    void start()
    {
        // Everything has to be connected by now, as the command may emit at once. The command
        // itself must stay alive until the thread has ended.
        m_thread.reset(QThread::create([this] { m_command.execute(); }));
        m_thread->start();
    }
    bool isFinished() const { return m_thread->isFinished(); }
    bool wait() { return m_thread->wait(CopyThreadWaitMs); }
    // Starts and waits; the reports once the run has ended.
    CopyReports run()
    {
        start();
        // Going on after a timeout would destroy the thread object and the command while execute()
        // is still using them, so the process is aborted.
        if (!wait())
            qFatal("the copy did not end");
        // A copy, because callers use a temporary CommandRun, and a reference into it would
        // dangle.
        return m_reports;
    }
    const CopyReports &reports() const { return m_reports; }

private:
    FileCopyCommand &m_command;
    CopyReports m_reports;
    QObject m_context; // ends the recording connections with the run
    // Declared last and so destroyed first, before the context and the reports that the recording
    // lambdas write to.
    std::unique_ptr<QThread> m_thread;
};

} // namespace

class TestFileCopyCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void copies_data();
    void copies();
    void progressScaling_data();
    void progressScaling();
    void cancelDuringTheCopy();
    void suspendAndResume();
    void cancelledBeforeItRuns();
    void targetNames_data();
    void targetNames();
    void takenNamesGetNumbers();
    void failures_data();
    void failures();
    void sourceEndingEarly();
    void writeFailingMidway();
    void resultValue();

private:
    QString source(qint64 size);
    QDir targetFolder() const { return QDir(m_dir->filePath("target")); }
    QStringList targets() const { return targetFolder().entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileCopyCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The source lies outside this folder, so whatever targets() lists was put there by the
    // command or by the test itself.
    QVERIFY(QDir(m_dir->path()).mkdir("target"));
}

QString TestFileCopyCommand::source(qint64 size)
{
    const QString path = m_dir->filePath("source.wav");
    writeBytes(path, pattern(size));
    return path;
}

void TestFileCopyCommand::copies_data()
{
    QTest::addColumn<qint64>("size");
    // -1 stands for no limit; any other value in these rows caps the number of bytes copied.
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("copied");
    QTest::addColumn<ProgressPairs>("pairs");

    QTest::newRow("empty") << qint64(0) << qint64(-1) << qint64(0) << ProgressPairs{{0, 0}};
    QTest::newRow("limited") << qint64(5000) << qint64(100) << qint64(100) << ProgressPairs{{100, 100}, {100, 100}};
    QTest::newRow("whole") << qint64(5000) << qint64(-1) << qint64(5000)
                           << ProgressPairs{{5000, 5000}, {5000, 5000}};
    QTest::newRow("limit beyond the end") << qint64(5000) << qint64(9000) << qint64(5000)
                                          << ProgressPairs{{5000, 5000}, {5000, 5000}};
    QTest::newRow("one chunk") << qint64(102400) << qint64(-1) << qint64(102400)
                               << ProgressPairs{{102400, 102400}, {102400, 102400}};
    // Progress comes after the first chunk, then after every 16 more, and once at the end. 1700000
    // bytes are 16 full chunks and a rest, so the reports follow chunks 1 and 17 and the last pair
    // repeats the total.
    QTest::newRow("17 chunks") << qint64(1700000) << qint64(-1) << qint64(1700000)
                               << ProgressPairs{{102400, 1700000}, {1700000, 1700000}, {1700000, 1700000}};
    QTest::newRow("33 chunks") << qint64(33 * 102400) << qint64(-1) << qint64(33 * 102400)
                               << ProgressPairs{{102400, 3379200},
                                                {17 * 102400, 3379200},
                                                {33 * 102400, 3379200},
                                                {3379200, 3379200}};
}

void TestFileCopyCommand::copies()
{
    QFETCH(qint64, size);
    QFETCH(qint64, limit);
    QFETCH(qint64, copied);
    // The alias is needed: a comma inside the template arguments would split the macro's
    // parameters.
    QFETCH(ProgressPairs, pairs);

    const QString from = source(size);
    FileCopyCommand command(from, "Take", ".wav", targetFolder(), limit);
    const CopyReports reports = CommandRun(command).run();
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    QCOMPARE(reports.result.sourcePath, from);
    QCOMPARE(reports.result.targetPath, targetFolder().absoluteFilePath("Take.wav"));
    QCOMPARE(readBytes(reports.result.targetPath), pattern(size).left(copied));
    QCOMPARE(reports.pairs, pairs);
    QCOMPARE(reports.fractions.size(), pairs.size());
    QCOMPARE(reports.fractions.last(), 1.0);
    for (int i = 0; i < pairs.size(); ++i) {
        if (pairs.at(i).second != 0)
            QCOMPARE(reports.fractions.at(i), double(pairs.at(i).first) / pairs.at(i).second);
    }
    QCOMPARE(reports.started, 1);
    QCOMPARE(reports.finished, 1);
}

void TestFileCopyCommand::progressScaling_data()
{
    QTest::addColumn<quint64>("done");
    QTest::addColumn<quint64>("total");

    constexpr quint64 GiB = quint64(1) << 30;
    QTest::newRow("3 GiB") << GiB << 3 * GiB;
    QTest::newRow("3 GiB done") << 3 * GiB << 3 * GiB;
    QTest::newRow("6 GiB") << 5 * GiB + 12345 << 6 * GiB;
    // The smallest total that has to be scaled; the next row is the largest that passes unchanged.
    QTest::newRow("just over int") << quint64(INT_MAX) / 2 << quint64(INT_MAX) + 1;
    QTest::newRow("int") << quint64(INT_MAX) - 1 << quint64(INT_MAX);
    QTest::newRow("1000") << quint64(250) << quint64(1000);
}

void TestFileCopyCommand::progressScaling()
{
    QFETCH(quint64, done);
    QFETCH(quint64, total);
    const auto [scaledDone, scaledTotal] = FileCopyCommand::progressInIntRange(done, total);
    QVERIFY(scaledTotal > 0);
    QVERIFY(scaledDone >= 0 && scaledDone <= scaledTotal);
    if (total <= quint64(INT_MAX)) {
        QCOMPARE(quint64(scaledDone), done);
        QCOMPARE(quint64(scaledTotal), total);
    } else {
        // The scaled total must stay large enough to be precise: above 536870911, a rounding error
        // of one step shifts the fraction by less than 2e-9, within the 1e-8 allowed below.
        QVERIFY(scaledTotal > INT_MAX / 4);
        QVERIFY(qAbs(double(scaledDone) / scaledTotal - double(done) / total) < 1e-8);
    }
}

void TestFileCopyCommand::cancelDuringTheCopy()
{
    FileCopyCommand command(source(TwoMegabytes), "Take", ".wav", targetFolder(), -1);
    // Cancels from the copying thread right after the first chunk. A queued call would not be
    // delivered while the test thread waits.
    connect(&command, &AbstractCommand::progress, &command, &AbstractCommand::cancel, Qt::DirectConnection);
    const CopyReports reports = CommandRun(command).run();
    QCOMPARE(reports.result.error, CommandErrorCode::Cancelled);
    // 2000000 bytes take 20 chunks, so an uncancelled copy would also report after chunk 17 and at
    // the end.
    QCOMPARE(reports.pairs.size(), 1);
    QVERIFY(!QFileInfo::exists(reports.result.targetPath));
    QCOMPARE(targets(), QStringList());
}

void TestFileCopyCommand::suspendAndResume()
{
    FileCopyCommand command(source(TwoMegabytes), "Take", ".wav", targetFolder(), -1);
    QSemaphore suspended;
    connect(
        &command, &AbstractCommand::progress, &command,
        [&](int done) {
            // Only the first report equals one chunk, so the copy is suspended once and not again
            // after it resumes.
            if (done == FileCopyCommand::ChunkBytes) {
                // Suspending comes before the release. The other way round, the test could resume
                // the command first, and it would then stay suspended for good.
                command.setSuspended(true);
                suspended.release();
            }
        },
        Qt::DirectConnection);
    CommandRun run(command);
    run.start();
    QVERIFY(suspended.tryAcquire(1, CopyThreadWaitMs));
    QVERIFY(!run.isFinished()); // it cannot end while suspended
    command.setSuspended(false);
    QVERIFY(run.wait());
    QCOMPARE(run.reports().result.error, CommandErrorCode::NoError);
    QCOMPARE(readBytes(run.reports().result.targetPath), pattern(TwoMegabytes));
}

void TestFileCopyCommand::cancelledBeforeItRuns()
{
    FileCopyCommand command(source(5000), "Take", ".wav", targetFolder(), -1);
    // Cancelled before the thread starts, the command still reports its start and finish, but
    // picks no target name and creates no file.
    command.cancel();
    const CopyReports reports = CommandRun(command).run();
    QCOMPARE(reports.started, 1);
    QCOMPARE(reports.finished, 1);
    QCOMPARE(reports.result.error, CommandErrorCode::Cancelled);
    QCOMPARE(reports.result.targetPath, QString());
    QVERIFY(reports.pairs.isEmpty());
    QCOMPARE(targets(), QStringList());
}

void TestFileCopyCommand::targetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "Take" << "Take.wav";
    QTest::newRow("separator") << "a/b" << "a_b.wav";
    QTest::newRow("blanks") << "   " << "_.wav";
    // The blank is trimmed before the dot is looked at; in the other order the name would end up
    // as the hidden file .x.wav.
    QTest::newRow("leading dot after a blank") << " .x" << "_x.wav";
    QTest::newRow("surrounding blanks") << " Take 2 " << "Take 2.wav";
    QTest::newRow("parent") << ".." << "_.wav";
}

void TestFileCopyCommand::targetNames()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    FileCopyCommand command(source(10), name, ".wav", targetFolder(), -1);
    const CopyReports reports = CommandRun(command).run();
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    QCOMPARE(reports.result.targetPath, targetFolder().absoluteFilePath(fileName));
    QCOMPARE(targets(), QStringList{fileName});
}

void TestFileCopyCommand::takenNamesGetNumbers()
{
    writeBytes(targetFolder().filePath("Take.wav"), "taken");
    TargetChooser first(source(10), "Take", ".wav", targetFolder(), -1);
    TargetChooser second(source(10), "Take", ".wav", targetFolder(), -1);
    // Choosing a name also creates the empty file, which is how the second command sees
    // Take(2).wav as taken and moves on to 3.
    first.prepareTarget();
    second.prepareTarget();
    QCOMPARE(first.targetPath(), targetFolder().absoluteFilePath("Take(2).wav"));
    QCOMPARE(second.targetPath(), targetFolder().absoluteFilePath("Take(3).wav"));
    QCOMPARE(QFileInfo(first.targetPath()).size(), 0);
    QVERIFY(QFileInfo::exists(second.targetPath()));
    QCOMPARE(readBytes(targetFolder().filePath("Take.wav")), QByteArray("taken"));
}

void TestFileCopyCommand::failures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("error");
    QTest::newRow("missing source") << "missing source" << int(CommandErrorCode::FileReadError);
    QTest::newRow("folder as source") << "folder as source" << int(CommandErrorCode::FileReadError);
    QTest::newRow("unreadable source") << "unreadable source" << int(CommandErrorCode::FileReadError);
    QTest::newRow("missing folder") << "missing folder" << int(CommandErrorCode::FileWriteError);
    QTest::newRow("read-only folder") << "read-only folder" << int(CommandErrorCode::FileWriteError);
    QTest::newRow("folder is a file") << "folder is a file" << int(CommandErrorCode::FileWriteError);
}

void TestFileCopyCommand::failures()
{
    QFETCH(QString, failure);
    QFETCH(int, error);
    const bool permissionCase = failure.startsWith("unreadable") || failure.startsWith("read-only");
    // Root may read and write regardless of permission bits, so these two cases could not fail as
    // expected.
    if (permissionCase && ::geteuid() == 0)
        QSKIP("running as root: permissions do not stop the copy");

    QString from = source(300000);
    QDir folder = targetFolder();
    if (failure == "missing source")
        from = m_dir->filePath("none.wav");
    else if (failure == "folder as source")
        from = m_dir->path();
    else if (failure == "unreadable source")
        QVERIFY(QFile::setPermissions(from, QFile::WriteOwner));
    else if (failure == "missing folder")
        folder = QDir(m_dir->filePath("none"));
    else if (failure == "read-only folder")
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    else if (failure == "folder is a file")
        folder = QDir(from);

    FileCopyCommand command(from, "Take", ".wav", folder, -1);
    const CopyReports reports = CommandRun(command).run();
    // Given back before the checks, since a failing one returns at once and would leave the folder
    // read-only, so that a file left in it could not be removed.
    QFile::setPermissions(targetFolder().path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(int(reports.result.error), error);
    QCOMPARE(targets(), QStringList());
    QVERIFY(!QFileInfo::exists(m_dir->filePath("none")));
}

void TestFileCopyCommand::sourceEndingEarly()
{
    const QString from = source(TwoMegabytes);
    FileCopyCommand command(from, "Take", ".wav", targetFolder(), -1);
    // Empties the source after its first chunk. The command expects 2000000 bytes, so running dry
    // after 102400 counts as a read error and not as a shorter copy.
    connect(
        &command, &AbstractCommand::progress, &command, [&from] { QFile::resize(from, 0); },
        Qt::DirectConnection);
    const CopyReports reports = CommandRun(command).run();
    QCOMPARE(reports.result.error, CommandErrorCode::FileReadError);
    QCOMPARE(targets(), QStringList());
}

void TestFileCopyCommand::writeFailingMidway()
{
    // The source is written before the limit applies, because it is itself larger than the 1000000
    // bytes allowed. Nine chunks, 921600 bytes, fit, and the tenth crosses the limit.
    FileCopyCommand command(source(TwoMegabytes), "Take", ".wav", targetFolder(), -1);
    CopyReports reports;
    {
        FileSizeLimit limit(TwoMegabytes / 2);
        if (!limit.isActive())
            QSKIP("the file size limit cannot be set here");
        reports = CommandRun(command).run();
    }
    QCOMPARE(reports.result.error, CommandErrorCode::FileWriteError);
    QVERIFY(!reports.pairs.isEmpty()); // it failed midway, not at the start
    QCOMPARE(targets(), QStringList());
}

void TestFileCopyCommand::resultValue()
{
    const FileCopyCommandResult none;
    QCOMPARE(none.error, CommandErrorCode::NotRecorded);
    // The number itself is pinned, so renumbering the codes shows up here.
    QCOMPARE(int(none.error), 11);
    QVERIFY(none.sourcePath.isEmpty());
    QVERIFY(none.targetPath.isEmpty());

    // A variant of another type, here an int, yields the default result rather than a converted
    // one.
    const FileCopyCommandResult other = FileCopyCommandResult::fromVariant(QVariant(5));
    QCOMPARE(other.error, CommandErrorCode::NotRecorded);
    QVERIFY(other.sourcePath.isEmpty());

    const QVariant carried = FileCopyCommandResult{CommandErrorCode::FileReadError, "a", "b"}.toVariant();
    QCOMPARE(QByteArray(carried.metaType().name()), QByteArray("kez::dman::comm::FileCopyCommandResult"));
    // Finding the type by name works only once it is registered, here after toVariant() has run.
    QCOMPARE(QMetaType::fromName("kez::dman::comm::FileCopyCommandResult"), carried.metaType());
    const FileCopyCommandResult back = FileCopyCommandResult::fromVariant(carried);
    QCOMPARE(back.error, CommandErrorCode::FileReadError);
    QCOMPARE(back.sourcePath, QStringLiteral("a"));
    QCOMPARE(back.targetPath, QStringLiteral("b"));
}

QTEST_GUILESS_MAIN(TestFileCopyCommand)
#include "tst_filecopycommand.moc"
