/*
 * Runs file copies through a keyboard communicator and checks what reaches the side that
 * registered them: the announcement, the start text, the progress pairs and the result. Each test
 * gets a new scratch folder and receiver, while the communicator and the sender last for the whole
 * run, so work left queued by one test could run into the next. Tests that depend on timing hold
 * the communication thread, register or cancel, and then release it. Results arrive later, so they
 * are awaited with a time limit.
 */
#include "cardcommandsignals.h"
#include "communicatorfixture.h"
#include "filecopycommandresult.h"
#include "keyboardcommunicator.h"
#include "scriptedcommand.h"
#include "testfiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman::comm;

class TestFileCopyRegistration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void eachCopyIsAnnouncedOnce();
    void receiverGetsStartProgressAndResult();
    void cancelBeforeTheCopyRuns();
    void failingCopyCancelsTheNext();

private:
    // Takes the receiver that init() made for the running test as a bare pointer, so a wiring must
    // not be kept past that test.
    CommandSignalConnections wiring() { return cardtest::wiring(m_receiver.get(), &m_sender); }
    QString source(const QString &name, qint64 size);
    // Hidden files count too, so a partial copy left under a dotted name would also make the list
    // non-empty.
    QStringList targets() const { return m_target.entryList(QDir::Files | QDir::Hidden); }

    communicatortest::CommunicatorRig m_rig;
    communicatortest::TestKeyboardCommunicator *m_communicator = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    QDir m_target;
    std::unique_ptr<cardtest::Receiver> m_receiver;
    cardtest::ProgressSender m_sender;
};

void TestFileCopyRegistration::initTestCase()
{
    QVERIFY(m_rig.start(1000, 500));
    m_communicator = m_rig.communicator;
}

void TestFileCopyRegistration::cleanupTestCase()
{
    m_rig.stop();
}

void TestFileCopyRegistration::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir("target"));
    m_target = QDir(m_dir->filePath("target"));
    m_receiver = std::make_unique<cardtest::Receiver>();
}

QString TestFileCopyRegistration::source(const QString &name, qint64 size)
{
    const QString path = m_dir->filePath(name);
    writeBytes(path, QByteArray(size, 'w'));
    return path;
}

void TestFileCopyRegistration::eachCopyIsAnnouncedOnce()
{
    // Both copies stay queued while the thread is held; otherwise the first could be gone before
    // the queue is looked at.
    StepHold hold;
    holdCommunicationThread(*m_communicator, hold);
    QSignalSpy announced(m_communicator, &BaseKeyboardCommunicator::newHeavyCommandRegistered);
    m_communicator->registerFileCopy(source("a.wav", 10), "A", ".wav", m_target, -1, "Copying A", wiring());
    QCOMPARE(announced.size(), 1);
    QVERIFY(!m_communicator->isQueueEmpty(BaseKeyboardCommunicator::HeavyLevel));
    m_communicator->registerFileCopy(source("b.wav", 10), "B", ".wav", m_target, -1, "Copying B", wiring());
    QCOMPARE(announced.size(), 2);
    // Cleared before the release, while the thread is still held.
    m_communicator->clearQueue();
    hold.release();
}

void TestFileCopyRegistration::receiverGetsStartProgressAndResult()
{
    const QString from = source("song.wav", 250000);
    // The size argument 200000 is below the source's 250000 and so cuts the copy. Progress comes
    // at 102400 bytes and then at 200000, the second step being only the 97600 left, and the total
    // reported is the limit, not the file size.
    m_communicator->registerFileCopy(from, "Song", ".wav", m_target, 200000, "Copying Song", wiring());
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->finished.size(), 1, 10000);
    QCOMPARE(m_receiver->started, QList<QVariant>{QStringLiteral("Copying Song")});
    QCOMPARE(m_receiver->progress, (QList<QPair<int, int>>{{102400, 200000}, {200000, 200000}}));
    QCOMPARE(m_receiver->finishedTypeNames, QList<QByteArray>{"kez::dman::comm::FileCopyCommandResult"});
    const FileCopyCommandResult result = m_receiver->finished.first();
    QCOMPARE(result.error, CommandErrorCode::NoError);
    QCOMPARE(result.sourcePath, from);
    QCOMPARE(result.targetPath, m_target.absoluteFilePath("Song.wav"));
    QCOMPARE(readBytes(result.targetPath), QByteArray(200000, 'w'));
}

void TestFileCopyRegistration::cancelBeforeTheCopyRuns()
{
    StepHold hold;
    holdCommunicationThread(*m_communicator, hold);
    m_communicator->registerFileCopy(source("a.wav", 300000), "A", ".wav", m_target, -1, "Copying A", wiring());
    // The cancel comes while the copy is still queued. The receiver still gets one start and one
    // result, but no progress, and no target file appears.
    emit m_sender.cancelRequested();
    hold.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->finished.size(), 1, 10000);
    QCOMPARE(m_receiver->started.size(), 1);
    QCOMPARE(m_receiver->finished.first().error, CommandErrorCode::Cancelled);
    QVERIFY(m_receiver->progress.isEmpty());
    QCOMPARE(targets(), QStringList());
}

void TestFileCopyRegistration::failingCopyCancelsTheNext()
{
    StepHold hold;
    holdCommunicationThread(*m_communicator, hold);
    const QString missing = m_dir->filePath("missing.wav");
    const QString present = source("b.wav", 300000);
    m_communicator->registerFileCopy(missing, "A", ".wav", m_target, -1, "Copying A", wiring());
    // Both are registered before the release, so the second is already waiting when the first
    // fails on its missing source. It then ends as Cancelled though its own source exists, and the
    // results arrive in order of registration.
    m_communicator->registerFileCopy(present, "B", ".wav", m_target, -1, "Copying B", wiring());
    hold.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->finished.size(), 2, 10000);
    QCOMPARE(m_receiver->finished.at(0).sourcePath, missing);
    QCOMPARE(m_receiver->finished.at(0).error, CommandErrorCode::FileReadError);
    QCOMPARE(m_receiver->finished.at(1).sourcePath, present);
    QCOMPARE(m_receiver->finished.at(1).error, CommandErrorCode::Cancelled);
    QCOMPARE(targets(), QStringList());
}

QTEST_GUILESS_MAIN(TestFileCopyRegistration)
#include "tst_filecopyregistration.moc"
