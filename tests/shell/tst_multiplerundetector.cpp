/*
 * Puts the one-instance lock to the test with real processes. A helper program tries for the lock
 * in a given folder and prints "started" or "running". The tests compare that answer while a
 * holder has the lock, after the holder ended or was killed, and where no lock file can be made. A
 * holding helper must have printed its line before the next one is asked, or the two would race
 * for the lock.
 */
#include "multiplerundetector.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kez::dman::etc::MultipleRunDetector;

namespace {

// Starts the helper program; with `hold` it keeps the lock until its input closes.
std::unique_ptr<QProcess> startHelper(const QString &folder, bool hold)
{
    // QProcess kills a program that still runs when the object is destroyed, so a holding helper
    // does not outlive a test that returns early at a failed check.
    auto process = std::make_unique<QProcess>();
    QStringList args{folder};
    if (hold)
        args << QStringLiteral("hold");
    process->start(QStringLiteral(RUNLOCK_HELPER), args);
    return process;
}

// Runs the helper to its end and returns its first output line.
QString runHelper(const QString &folder, QByteArray *errors = nullptr)
{
    const std::unique_ptr<QProcess> process = startHelper(folder, false);
    if (!process->waitForFinished(30000))
        return QStringLiteral("timed out");
    if (errors)
        *errors = process->readAllStandardError();
    return QString::fromUtf8(process->readAllStandardOutput()).trimmed();
}

QString firstLine(QProcess &process)
{
    // A wait may end with only part of a line, hence the loop. The 30 seconds count anew for each
    // wait, and a helper that ends without a full line gives "no output".
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return QStringLiteral("no output");
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace

class TestMultipleRunDetector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondProcessSeesRunning();
    void lockOfKilledProcessIsRecovered();
    void unusableFolderAllowsStart();
    void defaultFolderAndRelease();
};

void TestMultipleRunDetector::secondProcessSeesRunning()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::unique_ptr<QProcess> first = startHelper(folder.path(), true);
    QCOMPARE(firstLine(*first), "started");

    // Asked twice because a refused helper must leave the holder's lock in place when it ends.
    QCOMPARE(runHelper(folder.path()), "running");
    QCOMPARE(runHelper(folder.path()), "running");
    QCOMPARE(first->state(), QProcess::Running);

    first->closeWriteChannel();
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitCode(), 0);
    QVERIFY(!QFile::exists(QDir(folder.path()).filePath(MultipleRunDetector::lockFileName())));
    QCOMPARE(runHelper(folder.path()), "started");
}

void TestMultipleRunDetector::lockOfKilledProcessIsRecovered()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::unique_ptr<QProcess> first = startHelper(folder.path(), true);
    QCOMPARE(firstLine(*first), "started");
    first->kill();
    QVERIFY(first->waitForFinished(30000));
    // A killed process runs no cleanup, so its file stays. Without this check the next start might
    // not meet a stale lock at all.
    QVERIFY(QFile::exists(QDir(folder.path()).filePath(MultipleRunDetector::lockFileName())));

    QCOMPARE(runHelper(folder.path()), "started");
}

void TestMultipleRunDetector::unusableFolderAllowsStart()
{
    // A folder below a plain file can be neither created nor written, not even by root.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QFile blocker(QDir(root.path()).filePath("plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QByteArray errors;
    // Failing to lock does not block the start: the answer is still "started", with a message on
    // standard error.
    QCOMPARE(runHelper(blocker.fileName() + "/locks", &errors), "started");
    QVERIFY2(errors.contains("not checking for another running instance"), errors.constData());
}

void TestMultipleRunDetector::defaultFolderAndRelease()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QVERIFY(!folder.isEmpty());
    QCOMPARE(MultipleRunDetector::defaultLockDirectory(), folder);
    const QString lockPath = QDir(folder).filePath(MultipleRunDetector::lockFileName());
    {
        MultipleRunDetector detector;
        QVERIFY(!detector.alreadyRunning());
        QVERIFY(QFile::exists(lockPath));
        QVERIFY(!(QFile::permissions(lockPath) & (QFile::WriteOther | QFile::WriteGroup)));
        // Another process would see this one; so does a second detector here.
        MultipleRunDetector second;
        QVERIFY(second.alreadyRunning());
        // For "-" the helper uses the same lock as the default detector: "running" here, "started"
        // once the block has destroyed both detectors.
        QCOMPARE(runHelper("-"), "running");
    }
    QVERIFY(!QFile::exists(lockPath));
    QCOMPARE(runHelper("-"), "started");
}

QTEST_GUILESS_MAIN(TestMultipleRunDetector)
#include "tst_multiplerundetector.moc"
