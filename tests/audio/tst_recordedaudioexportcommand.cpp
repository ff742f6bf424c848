/*
 * Checks the export of a card recording to a folder on the PC as a normalised 16-bit stereo WAV
 * file. The tests put a WAV file onto a sandboxed card, run the command through exportRecording()
 * and compare its reports and the exported bytes with samples that scaled() works out separately.
 * The sandbox in m_card is shared by the helpers and replaced by init() before each test. Setup
 * has an order: recording() takes away the card's write permission, so other card files must be
 * written first. Failed and cancelled runs must leave neither an export nor work files behind.
 */
#include "cardcommandfixture.h"
#include "recordedaudioexportcommand.h"
#include "wavchunks.h"
#include "wavfile.h"
#include "wavsamples.h"

#include <QDirIterator>
#include <QMap>
#include <QTest>

#include <unistd.h>

using namespace cardtest;
using namespace kez::dman::comm;
using kez::dman::audio::WavInfo;
using wavsamples::Samples;

namespace {

// Interleaved stereo samples that swing between -peak and peak, both reached.
Samples swing(int frames, qint16 peak)
{
    // Needs at least two frames, because the fixed positions below reach index 2.
    Samples samples(frames * 2);
    // The 64-bit product matters for long recordings: with 400000 frames the last index is 799999,
    // and 799999 * 7919 is about 6.3 billion. The remainder lies in 0 to 2 * peak, so subtracting
    // peak gives -peak to peak.
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = qint16(qint64(i) * 7919 % (2 * peak + 1) - peak);
    // A short run need not hit the highest remainder, so both extremes are set by hand. The tests
    // derive the expected gain from exactly this peak.
    samples[1] = peak;
    samples[2] = qint16(-peak);
    return samples;
}

// Works out the samples expected after normalisation. Truncation is part of the expectation: with
// a gain of 3.5, a sample of 3 gives 10.5 and becomes 10, while -3 becomes -10. Nothing is clipped
// here, so the gain has to keep the samples within 16 bits.
Samples scaled(const Samples &samples, double gain)
{
    Samples result(samples.size());
    for (int i = 0; i < samples.size(); ++i)
        result[i] = qint16(qint64(double(samples.at(i)) * gain)); // truncated toward zero
    return result;
}

// The rate goes into the header only; the samples are stored as they are, whatever rate is
// claimed.
QByteArray recordingOf(const Samples &samples, qint32 rate = 44100)
{
    return wavchunks::canonical(wavsamples::pcm16Data(samples), wavchunks::pcm(2, rate, 16));
}

} // namespace

class TestRecordedAudioExportCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void normalisedExport();
    void gains_data();
    void gains();
    void bytesBehindTheRiffBodyStayBehind();
    void exportNames_data();
    void exportNames();
    void failures_data();
    void failures();
    void cancelDuringTheNormalisation();
    void cardIsNeverTouched_data();
    void cardIsNeverTouched();

private:
    // Writes a recording onto the card and makes the card read-only.
    QString recording(const QByteArray &bytes, const QString &name = QStringLiteral("RECORD01.WV7"));
    void protectCard();
    // Every file of the card with its bytes.
    QMap<QString, QByteArray> cardContents() const;
    // Hidden files are listed too, so a partial export left under a dot name would also show up.
    QStringList exports() const { return m_card->pc().entryList(QDir::Files | QDir::Hidden); }
    // Runs an export of the card file and returns what it reported.
    Reports exportRecording(const QString &cardFile, const QString &dataName, int cancelAt = -1);

    std::unique_ptr<CardSandbox> m_card;
};

// Qt Test calls this before each test function and each data row, so the read-only permissions and
// exports of one case do not reach the next.
void TestRecordedAudioExportCommand::init()
{
    m_card.reset(); // gives the temporary folder back first
    m_card = std::make_unique<CardSandbox>();
    QVERIFY(m_card->isValid());
}

QString TestRecordedAudioExportCommand::recording(const QByteArray &bytes, const QString &name)
{
    // The file has to be written before protectCard(), which makes the folder refuse new entries.
    const QString path = m_card->cardFile(name, bytes);
    protectCard();
    return path;
}

void TestRecordedAudioExportCommand::protectCard()
{
    // Read-only files stop changes to their bytes; the folder's missing write permission below
    // stops creating, renaming and deleting entries.
    for (const QString &name : m_card->cardFiles())
        QFile::setPermissions(m_card->audio().filePath(name), QFile::ReadOwner);
    // The execute permission stays, since without it the files in the folder could not be opened.
    // A failing QVERIFY leaves only this function: the failure is recorded, but recording()
    // carries on.
    QVERIFY(QFile::setPermissions(m_card->audio().path(), QFile::ReadOwner | QFile::ExeOwner));
}

// Keys are full paths, so comparing two snapshots reveals changed, added, removed and renamed
// files. The walk starts at the card's top folder, not at its audio folder.
QMap<QString, QByteArray> TestRecordedAudioExportCommand::cardContents() const
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(m_card->root().filePath("card"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        contents.insert(path, readBytes(path));
    }
    return contents;
}

// The default cancelAt of -1 lies below the percent range and is used for runs that are meant to
// finish.
Reports TestRecordedAudioExportCommand::exportRecording(const QString &cardFile, const QString &dataName,
                                                        int cancelAt)
{
    ProgressSender sender;
    RecordedAudioExportCommand command(cardFile, dataName, m_card->pc());
    CardCommandRun run(command, sender);
    run.cancelAt(cancelAt);
    return run.run();
}

void TestRecordedAudioExportCommand::normalisedExport()
{
    // A peak of 16000 gives a gain of 32767 / 16000, about 2.05. The 3000 frames make 12000 bytes
    // of data behind the 44-byte header.
    const Samples samples = swing(3000, 16000);
    const QString cardFile = recording(recordingOf(samples));
    const Reports reports = exportRecording(cardFile, "SONG        ");
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    QCOMPARE(reports.result.sourcePath, cardFile);
    QCOMPARE(reports.result.targetPath, m_card->pc().absoluteFilePath("SONG.WAV"));
    QVERIFY(risesTo100(reports.percents));
    QCOMPARE(reports.otherTotals, 0);

    const QByteArray exported = readBytes(reports.result.targetPath);
    const QByteArray data = wavsamples::pcm16Data(scaled(samples, 32767.0 / 16000));
    QCOMPARE(exported.left(44), kez::dman::audio::makeWavHeader(quint32(data.size()), 44100, 16, 2));
    // mid(44) runs to the end of the file, so extra bytes behind the samples would fail here as
    // well.
    QCOMPARE(exported.mid(44), data);
    QCOMPARE(exports(), QStringList{"SONG.WAV"});
}

void TestRecordedAudioExportCommand::gains_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<Samples>("samples");
    QTest::addColumn<double>("gain");

    // Full scale would take 32767 / 8000, about 4.1, but the gain is expected to stop at 3.5,
    // which lifts the peak to 28000.
    QTest::newRow("peak 8000") << 44100 << swing(2000, 8000) << 3.5;
    // Silence has no peak to divide by and must come out as the same zeros.
    QTest::newRow("silent") << 44100 << Samples(4000, 0) << 1.0;
    // One sample at the lowest 16-bit value already fills the range, so the recording must come
    // out unchanged although its other samples stay within 1000.
    Samples lowest = swing(2000, 1000);
    lowest[7] = -32768;
    QTest::newRow("holding -32768") << 44100 << lowest << 1.0;
    QTest::newRow("42819 Hz") << 42819 << swing(4000, 12000) << 0.0; // resampled: only the format is compared
}

void TestRecordedAudioExportCommand::gains()
{
    QFETCH(int, rate);
    QFETCH(Samples, samples);
    QFETCH(double, gain);

    const Reports reports = exportRecording(recording(recordingOf(samples, rate)), "TAKE");
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    WavInfo info;
    const Samples exported = wavsamples::readWav16(reports.result.targetPath, &info);
    QCOMPARE(info.samplingRate, 44100);
    QCOMPARE(int(info.channels), 2);
    QCOMPARE(info.dataStart, 44);
    // A gain of 0 marks the resampled row. There 4000 * 44100 / 42819 is 4119 in integers, so 4100
    // to 4138 frames pass. The other rows are compared sample by sample, so a recording already at
    // 44100 Hz must not be filtered.
    if (gain > 0)
        QCOMPARE(exported, scaled(samples, gain));
    else
        QVERIFY(qAbs(exported.size() / 2 - 4000 * 44100 / rate) < 20);
}

void TestRecordedAudioExportCommand::bytesBehindTheRiffBodyStayBehind()
{
    const Samples samples = swing(1000, 20000);
    // The text is appended after the RIFF size was set, so it belongs to no chunk. The export must
    // be exactly the header and the 4000 bytes of samples.
    const QString cardFile = recording(recordingOf(samples) + "list of cue points the card keeps");
    const Reports reports = exportRecording(cardFile, "TAKE");
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    const QByteArray data = wavsamples::pcm16Data(scaled(samples, 32767.0 / 20000));
    QCOMPARE(readBytes(reports.result.targetPath),
             kez::dman::audio::makeWavHeader(quint32(data.size()), 44100, 16, 2) + data);
}

void TestRecordedAudioExportCommand::exportNames_data()
{
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("taken name") << "SONG        " << "SONG.WAV" << "SONG(2).WAV";
    QTest::newRow("blank") << "            " << "" << "_.WAV";
    // The blank and the dot together leave one underscore, so the export does not become a hidden
    // file.
    QTest::newRow("leading dot") << " .x" << "" << "_x.WAV";
    QTest::newRow("separator") << "A/B" << "" << "A_B.WAV";
}

void TestRecordedAudioExportCommand::exportNames()
{
    QFETCH(QString, dataName);
    QFETCH(QString, taken);
    QFETCH(QString, fileName);

    // The name has to be taken before the export runs. Its bytes are compared afterwards to show
    // that the existing file was not overwritten.
    if (!taken.isEmpty())
        m_card->pcFile(taken, "taken");
    const Reports reports = exportRecording(recording(recordingOf(swing(100, 1000))), dataName);
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    QCOMPARE(reports.result.targetPath, m_card->pc().absoluteFilePath(fileName));
    if (!taken.isEmpty())
        QCOMPARE(readBytes(m_card->pc().filePath(taken)), QByteArray("taken"));
}

void TestRecordedAudioExportCommand::failures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("beforeConversion");

    // The text in the first column is a key that failures() compares literally; a misspelt one
    // would export the valid default recording. The last column says that the error must come
    // before any percent is reported.
    QTest::newRow("missing card file") << "missing card file" << int(CommandErrorCode::FileReadError) << true;
    QTest::newRow("read-only export folder") << "read-only export folder" << int(CommandErrorCode::FileWriteError)
                                             << true;
    QTest::newRow("refused header") << "refused header" << int(CommandErrorCode::DataFormatError) << true;
    QTest::newRow("6000 seconds") << "6000 seconds" << int(CommandErrorCode::DataFormatError) << true;
    // Copying up to the data's end leaves a RIFF size beyond the copy.
    QTest::newRow("chunk behind the data") << "chunk behind the data" << int(CommandErrorCode::DataFormatError)
                                           << false;
}

void TestRecordedAudioExportCommand::failures()
{
    QFETCH(QString, failure);
    QFETCH(int, error);
    QFETCH(bool, beforeConversion);
    if (failure.startsWith("read-only") && ::geteuid() == 0)
        QSKIP("running as root: permissions do not stop the writes");

    using namespace wavchunks;
    // A valid recording is the default that the branches replace. One channel of 8 bits at 1 Hz
    // takes one byte a second, so 6000 bytes last 6000 seconds. The LIST chunk adds 8 bytes of
    // header and 8 of content, so the RIFF size reaches 16 bytes past the end of the data.
    QByteArray bytes = recordingOf(swing(1000, 1000));
    if (failure == "refused header")
        bytes = "RIFF" + le32(4) + "WAVE";
    else if (failure == "6000 seconds")
        bytes = canonical(QByteArray(6000, 'x'), pcm(1, 1, 8));
    else if (failure == "chunk behind the data")
        bytes = riff(fmtChunk() + chunk("data", QByteArray(400, 'x')) + chunk("LIST", "INFOxxxx"));
    QString cardFile = recording(bytes);
    if (failure == "missing card file")
        cardFile = m_card->audio().filePath("MISSING.WV7");
    else if (failure == "read-only export folder")
        QVERIFY(QFile::setPermissions(m_card->pc().path(), QFile::ReadOwner | QFile::ExeOwner));
    // Taken once the setup is complete, so that a difference can come only from the export.
    const QMap<QString, QByteArray> cardBefore = cardContents();

    const Reports reports = exportRecording(cardFile, "SONG");
    QCOMPARE(int(reports.result.error), error);
    QCOMPARE(reports.result.sourcePath, cardFile);
    QCOMPARE(exports(), QStringList());
    if (beforeConversion)
        QCOMPARE(reports.percents, QList<int>());
    QCOMPARE(cardContents(), cardBefore);
    QCOMPARE(m_card->workFiles(), QStringList());
}

void TestRecordedAudioExportCommand::cancelDuringTheNormalisation()
{
    // More than a mebibyte of samples, so that the normalisation reports progress.
    const QString cardFile = recording(recordingOf(swing(400000, 9000)));
    // The request comes at 76, just after the normalisation's share begins, so the last percent
    // shows whether the command stopped inside that step.
    const Reports reports = exportRecording(cardFile, "SONG", 76);
    QCOMPARE(reports.result.error, CommandErrorCode::Cancelled);
    // The normalisation's share is 75 to 95.
    QVERIFY2(reports.percents.last() >= 76 && reports.percents.last() < 95,
             qPrintable(QString::number(reports.percents.last())));
    QCOMPARE(exports(), QStringList());
    QCOMPARE(m_card->workFiles(), QStringList());
}

void TestRecordedAudioExportCommand::cardIsNeverTouched_data()
{
    QTest::addColumn<int>("entries");

    QTest::newRow("no control file") << -1;
    // A full list has no room for another entry, so success here shows that exporting needs none.
    QTest::newRow("999 entries") << CardAudioControlFile::MaxEntries;
}

void TestRecordedAudioExportCommand::cardIsNeverTouched()
{
    QFETCH(int, entries);

    // The control file goes first, because recording() below makes the card read-only.
    if (entries >= 0) {
        QList<Entry> full;
        for (int i = 0; i < entries; ++i)
            full.append(entry(QStringLiteral("R%1").arg(i), i % 2 == 0 ? 0 : 2, QStringLiteral("N%1").arg(i)));
        m_card->writeControlFile(full);
    }
    const QString cardFile = recording(recordingOf(swing(1000, 1000)));
    const QMap<QString, QByteArray> before = cardContents();
    const Reports reports = exportRecording(cardFile, "SONG");
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    QCOMPARE(exports(), QStringList{"SONG.WAV"});
    QCOMPARE(cardContents(), before);
}

// These tests need no GUI, so a QCoreApplication is enough. The moc output is included because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRecordedAudioExportCommand)
#include "tst_recordedaudioexportcommand.moc"
