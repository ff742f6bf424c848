/*
 * Checks, against a running keyboard communicator, that copying a WAV file to a card and exporting
 * a recording from it are announced as heavy commands and report back to a receiver. The
 * communicator is started once for the whole class, while init() gives each test function its own
 * card sandbox and receiver. Tests about queued commands first hold the communication thread,
 * register, then release it; the remaining ones go through reportedResult(), which registers and
 * waits for the result.
 */
#include "cardcommandfixture.h"
#include "communicatorfixture.h"
#include "keyboardcommunicator.h"
#include "scriptedcommand.h"
#include "wavchunks.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace cardtest;
using namespace kez::dman::comm;

namespace {

constexpr int FinishWaitMs = 60000;

// A card-format WAV file of `frames` frames.
QByteArray cardWav(int frames)
{
    // Four bytes per frame, so 1000 frames give 4000 bytes. The loop has to fill all of them, as
    // the array starts uninitialized.
    QByteArray data(frames * 4, Qt::Uninitialized);
    // The i / 253 term keeps the data from repeating every 256 bytes: byte 0 is 0, while byte 256
    // is 1792 + 1, which is 1 as a char.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 253);
    return wavchunks::canonical(data);
}

} // namespace

class TestCardConversionRegistration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void importIsAnnouncedAndReported();
    void failingImportCancelsTheNext();
    void cancelWhileQueued();
    void exportIsAnnouncedAndReported();

private:
    void registerImport(const QString &source, const QString &text);
    FileCopyCommandResult reportedResult(const std::function<void()> &registration, const QString &startText);

    communicatortest::CommunicatorRig m_rig;
    communicatortest::TestKeyboardCommunicator *m_communicator = nullptr;
    std::unique_ptr<CardSandbox> m_card;
    std::unique_ptr<Receiver> m_receiver;
    ProgressSender m_sender;
};

void TestCardConversionRegistration::initTestCase()
{
    QVERIFY(m_rig.start(1000, 500));
    m_communicator = m_rig.communicator;
}

void TestCardConversionRegistration::cleanupTestCase()
{
    m_rig.stop();
}

void TestCardConversionRegistration::init()
{
    m_card.reset(); // gives the temporary folder back first
    m_card = std::make_unique<CardSandbox>();
    QVERIFY(m_card->isValid());
    m_receiver = std::make_unique<Receiver>();
}

void TestCardConversionRegistration::registerImport(const QString &source, const QString &text)
{
    m_communicator->registerWaveFileCopyToSd(source, m_card->audio(), -1, -1, text,
                                             wiring(m_receiver.get(), &m_sender));
}

// Registers through `registration`, which must announce heavy work once; the
// one result, after checking that the receiver got the start text, progress
// up to 100 % and the result by its registered name.
FileCopyCommandResult TestCardConversionRegistration::reportedResult(const std::function<void()> &registration,
                                                                     const QString &startText)
{
    // Has to exist before the registration, since a spy records only later emissions.
    QSignalSpy announced(m_communicator, &BaseKeyboardCommunicator::newHeavyCommandRegistered);
    registration();
    // The checks sit in a lambda returning void because a failing QCOMPARE does a plain return,
    // which this function cannot do with its result type. A failure therefore ends only the
    // lambda, and callers have to ask currentTestFailed().
    [&] {
        QCOMPARE(announced.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_receiver->finished.size(), 1, FinishWaitMs);
        QCOMPARE(m_receiver->started, QList<QVariant>{startText});
        QCOMPARE(m_receiver->finishedTypeNames, QList<QByteArray>{"kez::dman::comm::FileCopyCommandResult"});
        QVERIFY(!m_receiver->progress.isEmpty());
        QCOMPARE(m_receiver->progress.last(), qMakePair(100, 100));
    }();
    // value(0) gives a default result instead of reading past the end if the wait timed out.
    return m_receiver->finished.value(0);
}

void TestCardConversionRegistration::importIsAnnouncedAndReported()
{
    m_card->writeControlFile({});
    const QString source = m_card->pcFile("Song.wav", cardWav(1000));
    const FileCopyCommandResult result =
        reportedResult([&] { registerImport(source, "Copying Song"); }, "Copying Song");
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result.error, CommandErrorCode::NoError);
    QCOMPARE(result.sourcePath, source);
    QCOMPARE(QFileInfo(result.targetPath).dir(), m_card->audio());
    QCOMPARE(m_card->entries().size(), 1);
}

void TestCardConversionRegistration::failingImportCancelsTheNext()
{
    m_card->writeControlFile({});
    const QByteArray controlBefore = m_card->controlBytes();
    StepHold hold;
    // With the thread held, both imports are queued before the first one can fail; otherwise the
    // second might be registered too late to be cancelled with it.
    holdCommunicationThread(*m_communicator, hold);
    const QString missing = m_card->pc().filePath("missing.wav");
    const QString present = m_card->pcFile("Song.wav", cardWav(1000));
    registerImport(missing, "Copying missing");
    registerImport(present, "Copying Song");
    hold.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->finished.size(), 2, FinishWaitMs);

    QCOMPARE(m_receiver->finished.at(0).sourcePath, missing);
    QCOMPARE(m_receiver->finished.at(0).error, CommandErrorCode::FileReadError);
    QCOMPARE(m_receiver->finished.at(1).sourcePath, present);
    QCOMPARE(m_receiver->finished.at(1).error, CommandErrorCode::Cancelled);
    // The failed and the cancelled import may leave neither an audio file nor a changed control
    // file behind.
    QCOMPARE(m_card->cardFiles(), QStringList{CardAudioControlFile::FileName});
    QCOMPARE(m_card->controlBytes(), controlBefore);
}

void TestCardConversionRegistration::cancelWhileQueued()
{
    m_card->writeControlFile({});
    StepHold hold;
    holdCommunicationThread(*m_communicator, hold);
    registerImport(m_card->pcFile("Song.wav", cardWav(1000)), "Copying Song");
    // Sent while the import is still waiting in the queue, so nothing has been copied; it still
    // reports its start and one result, but no progress.
    Q_EMIT m_sender.cancelRequested();
    hold.release();
    QTRY_COMPARE_WITH_TIMEOUT(m_receiver->finished.size(), 1, FinishWaitMs);

    QCOMPARE(m_receiver->started.size(), 1);
    QCOMPARE(m_receiver->finished.first().error, CommandErrorCode::Cancelled);
    QVERIFY(m_receiver->progress.isEmpty());
    QCOMPARE(m_card->entries(), QList<Entry>());
}

void TestCardConversionRegistration::exportIsAnnouncedAndReported()
{
    const QString recording = m_card->cardFile("RECORD01.WV7", cardWav(1000));
    const FileCopyCommandResult result = reportedResult(
        [&] {
            // The blanks that pad the name do not reach the exported file: it becomes SONG.WAV in
            // the PC folder.
            m_communicator->registerRecordedAudioExport(recording, "SONG        ", m_card->pc(),
                                                        "Exporting SONG", wiring(m_receiver.get(), &m_sender));
        },
        "Exporting SONG");
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result.error, CommandErrorCode::NoError);
    QCOMPARE(result.sourcePath, recording);
    QCOMPARE(result.targetPath, m_card->pc().absoluteFilePath("SONG.WAV"));
}

QTEST_GUILESS_MAIN(TestCardConversionRegistration)
#include "tst_cardconversionregistration.moc"
