/*
 * Runs WaveFileCopyToSdCommand against a temporary card folder and checks what it leaves there:
 * the audio file, the control file's entries, the reports and the work files. A typical case
 * writes a control file, puts a source WAV on the sandbox's PC side, lets import() run the command
 * and compares the card with a snapshot. The snapshot has to come after the setup and before the
 * run. Cases that steer the command themselves build a sender, a command and a CardCommandRun in
 * that order, so the sender outlives both. sox and Python serve as outside writers and as judges
 * of the result.
 */
#include "cardcommandfixture.h"
#include "wavchunks.h"
#include "wavfile.h"
#include "wavjudges.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

using namespace cardtest;
using namespace kez::dman::comm;
using kez::dman::audio::WavInfo;

namespace {

// The file's own write bits (the "user" bits tell what this process may do).
constexpr QFile::Permissions AnyWaveCopyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// Bytes that differ from position to position.
QByteArray waveCopyPattern(qint64 size, int seed = 0)
{
    // The bytes may start uninitialized because the loop below writes each of the `size`
    // positions.
    QByteArray bytes(size, Qt::Uninitialized);
    // The same seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits by definition; seed 0 starts from state 1.
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (qint64 i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods, the lowest one after two steps. With seed 0 the first state is 1015568748,
        // which gives the byte 60.
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// A WAV file of `seconds` of patterned samples in the given format.
QByteArray wavOf(quint16 channels, qint32 rate, quint16 bits, double seconds)
{
    const wavchunks::Format format = wavchunks::pcm(channels, rate, bits);
    // The fraction of a frame is dropped: 1.25 s at 22050 Hz would be 27562.5 frames, so 27562 are
    // written and the data stays a whole number of frames.
    const auto frames = qint64(rate * seconds);
    return wavchunks::canonical(waveCopyPattern(frames * format.blockAlign), format);
}

// Writes `frames` frames of a tone with sox in the given format; "skip"
// without sox, else sox's complaint or "".
QString writeWithSox(const QString &path, const QStringList &format, int frames)
{
    // findExecutable() searches PATH and returns an empty string when it finds nothing.
    // outsideWriters() turns "skip" into a skipped row instead of a failure.
    const QString sox = QStandardPaths::findExecutable("sox");
    if (sox.isEmpty())
        return QStringLiteral("skip");
    QProcess process;
    // sox applies options to the file that follows them, so the rate belongs to the null input
    // "-n" and `format` to the output. The "s" after the number makes the length a count of
    // samples, so 1001 means 1001 frames and not seconds.
    process.start(sox, QStringList{"-r", "44100", "-n"} + format
                           + QStringList{path, "synth", QStringLiteral("%1s").arg(frames), "sine", "440"});
    // waitForFinished() returns false after 30 seconds and also when sox could not be started, so
    // a hanging sox ends as a failed row and does not block the test.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("sox failed: ") + QString::fromUtf8(process.readAllStandardError());
    // The null string counts as empty, which the caller takes for success.
    return QString();
}

// Writes `frames` frames at 44100 Hz with Python's wave module, which leaves
// out the pad byte after odd data; "skip" without it.
QString writeWithPythonWave(const QString &path, int channels, int width, int frames)
{
    // The script takes the path first and then the three numbers as channels, width in bytes and
    // frames. Three channels of one byte and 1001 frames make 3003 bytes, an odd size. The caller
    // reads the result as it reads that of writeWithSox().
    return runPython("import sys, wave\n"
                     "channels, width, frames = map(int, sys.argv[2:])\n"
                     "with wave.open(sys.argv[1], 'wb') as w:\n"
                     "    w.setnchannels(channels)\n"
                     "    w.setsampwidth(width)\n"
                     "    w.setframerate(44100)\n"
                     "    w.writeframes(bytes(i * 7 % 256 for i in range(frames * channels * width)))\n",
                     {path, QString::number(channels), QString::number(width), QString::number(frames)}, {"wave"});
}

QList<Entry> someEntries()
{
    // The names are padded to 12 characters, the form in which entries are compared. The order
    // matters to the replace tests: index 0 there reaches _0000AAA at list position 1, so RECORD01
    // is not counted.
    return {entry("RECORD01", 0, "Rehearsal   ", 1000, 5), entry("_0000AAA", 2, "Old song    ", 400, 0),
            entry("_0000BBB", 1, "Other song  ", 800, 0)};
}

} // namespace

// QtTest runs the private slots and pairs a test with the slot of the same name plus "_data",
// which supplies its rows. Renaming one of the two means renaming the other, or the QFETCH lines
// find no data.
class TestWaveFileCopyToSdCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cardFormatSourceIsCopiedAsItIs();
    void conversions_data();
    void conversions();
    void refusals_data();
    void refusals();
    void outsideWriters_data();
    void outsideWriters();
    void dataNames_data();
    void dataNames();
    void cancel_data();
    void cancel();
    void suspendAndResumeDuringTheResampling();
    void replaceTakesThePositionAndRemovesTheOldFile();
    void failedSaveKeepsTheReplacedRecording();
    void replacedNameOutsideTheFolderIsNotDeleted();
    void resultBeforeItRuns();

private:
    // Runs an import of `source` and returns what it reported; the command
    // is gone afterwards.
    Reports import(const QString &source, int replaceIndex = -1, int cancelAt = -1);

    // Rebuilt by init() before each test function and each data row, so files and permissions
    // changed by one row do not reach the next.
    std::unique_ptr<CardSandbox> m_card;
};

void TestWaveFileCopyToSdCommand::init()
{
    // Assigning alone would build the new sandbox while the old one still exists, because
    // make_unique runs before the old object is destroyed.
    m_card.reset(); // gives the temporary folder back first
    m_card = std::make_unique<CardSandbox>();
    // QtTest leaves out the test function when init() fails, so the tests use m_card without
    // checking it.
    QVERIFY(m_card->isValid());
}

// The command is destroyed on return, so a check of workFiles() after this call covers its cleanup
// too. The reports are returned by value and stay usable. With the default of -1 nothing is
// replaced and nothing is cancelled.
Reports TestWaveFileCopyToSdCommand::import(const QString &source, int replaceIndex, int cancelAt)
{
    ProgressSender sender;
    WaveFileCopyToSdCommand command(source, m_card->audio(), replaceIndex, -1);
    CardCommandRun run(command, sender);
    run.cancelAt(cancelAt);
    return run.run();
}

// A source in card format keeps its samples byte for byte, but the chunks around them are dropped
// and a 44-byte header is put in front.
void TestWaveFileCopyToSdCommand::cardFormatSourceIsCopiedAsItIs()
{
    // The end mark gets values of its own, so the check of the last 32 bytes further down can tell
    // whether it was carried over.
    m_card->writeControlFile(someEntries(), EndMark(0, 42));
    const QByteArray before = m_card->controlBytes();
    const QByteArray data = waveCopyPattern(44100 * 4 * 5 / 2); // 2.5 s
    using namespace wavchunks;
    // The length 6 is passed because a QByteArray made from the literal alone would stop at the
    // first NUL. This chunk stands before the samples and moves them to offset 70 (12 + 24 + 26 +
    // 8), so a copy that assumed offset 44 would fail.
    const QByteArray list = chunk("LIST", QByteArray("INFOISFT") + le32(6) + QByteArray("tool\0\0", 6));
    const QByteArray sampler = chunk("smpl", smplBody(60, {{100, 2000}}));
    const QString source = m_card->pcFile("Take.wav", riff(fmtChunk() + list + chunk("data", data) + sampler));

    ProgressSender sender;
    // On the heap, so that the test can end the command's life between two checks.
    auto command = std::make_unique<WaveFileCopyToSdCommand>(source, m_card->audio(), -1, -1);
    const Reports reports = CardCommandRun(*command, sender).run();
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    QCOMPARE(reports.result.sourcePath, source);
    QCOMPARE(reports.started, 1);
    QCOMPARE(reports.finished, 1);
    QVERIFY2(risesTo100(reports.percents), qPrintable(QString::number(reports.percents.size())));
    QCOMPARE(reports.otherTotals, 0);

    const QString name = command->cardFileName();
    // The generated digits are unknown to the test, so it checks the shape: an underscore, seven
    // uppercase hex digits and the extension. The first eight characters are the name stored in
    // the entry.
    QVERIFY2(QRegularExpression("^_[0-9A-F]{7}\\.WV7$").match(name).hasMatch(), qPrintable(name));
    QCOMPARE(reports.result.targetPath, m_card->audio().absoluteFilePath(name));
    const QByteArray written = readBytes(reports.result.targetPath);
    QCOMPARE(written.left(44), kez::dman::audio::makeWavHeader(quint32(data.size()), 44100, 16, 2));
    QCOMPARE(written.mid(44), data);
    // No write bit may be set for owner, group or others. Trying to write would not show this
    // under root, whom permissions do not stop.
    QCOMPARE(QFile::permissions(reports.result.targetPath) & AnyWaveCopyWrite, QFile::Permissions());

    const QList<Entry> entries = m_card->entries();
    QCOMPARE(entries.mid(0, 3), someEntries());
    QCOMPARE(entries.size(), 4);
    // 441000 bytes at 176400 bytes a second are 2.5 s, and the entry holds the whole seconds, 2.
    // The name is stored without ".WV7".
    QCOMPARE(entries.last(), entry(name.left(8), 2, "Take        ", quint32(data.size()), 2));
    const QByteArray after = m_card->controlBytes();
    // The new record goes between the old ones and the end mark: the three old records (96 bytes)
    // stay the same, and the last 32 bytes still hold the mark.
    QCOMPARE(after.size(), before.size() + CardAudioControlFile::RecordSize);
    QCOMPARE(after.left(3 * 32), before.left(3 * 32));
    QCOMPARE(after.right(32), before.right(32));

    QVERIFY(!m_card->workFiles().isEmpty()); // the converted copy lives with the command
    // The work files must outlast the run but not the command, so its destructor has to remove
    // them.
    command.reset();
    QCOMPARE(m_card->workFiles(), QStringList());
}

void TestWaveFileCopyToSdCommand::conversions_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");

    QTest::newRow("8-bit mono 22050 Hz") << 1 << 22050 << 8;
    // 42819 Hz in 16-bit stereo passes isCardWavFormat() in tst_wavfile.cpp, yet the import still
    // has to deliver 44100 Hz.
    QTest::newRow("16-bit stereo 42819 Hz") << 2 << 42819 << 16;
    QTest::newRow("24-bit stereo 48000 Hz") << 2 << 48000 << 24;
}

void TestWaveFileCopyToSdCommand::conversions()
{
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, bits);

    m_card->writeControlFile({});
    const QString source = m_card->pcFile("Source.wav", wavOf(quint16(channels), rate, quint16(bits), 1.25));
    const Reports reports = import(source);
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    QVERIFY(risesTo100(reports.percents));

    WavInfo info;
    QCOMPARE(kez::dman::audio::readWavInfo(info, reports.result.targetPath), 0);
    QCOMPARE(info.samplingRate, 44100);
    QCOMPARE(int(info.channels), 2);
    QCOMPARE(int(info.bitsPerSample), 16);
    // Data starting at 44 means that no other chunk stands between the format and the samples.
    QCOMPARE(info.dataStart, 44);
    // About 1.25 s at 44100 Hz (the resampler's edges add a few frames).
    QVERIFY2(qAbs(qint64(info.dataSize / 4) - 55125) < 100, qPrintable(QString::number(info.dataSize)));

    const QList<Entry> entries = m_card->entries();
    QCOMPARE(entries.size(), 1);
    // Code 2 stands for 44100 Hz. About 220500 bytes are 1.25 s, so the entry's seconds are
    // rounded down to 1.
    QCOMPARE(entries.first().samplingRateCode, 2);
    QCOMPARE(entries.first().dataSize, info.dataSize);
    QCOMPARE(entries.first().seconds, 1);

    // The judges go by the extension: they read a copy named .wav.
    const QString judged = m_card->pc().filePath("judged.wav");
    // QFile::copy() does not overwrite and returns false if the target exists; the fresh sandbox
    // of each row keeps this name free.
    QVERIFY(QFile::copy(reports.result.targetPath, judged));
    wavjudges::compareWithJudges({judged}, {wavjudges::facts(2, 2, 44100, info.dataSize / 4)});
}

void TestWaveFileCopyToSdCommand::refusals_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("error");
    // True where the refusal must come before the first progress report. For the 12-bit row it is
    // false and the test leaves the percents unchecked.
    QTest::addColumn<bool>("beforeConversion");

    QTest::newRow("999 entries") << "999 entries" << int(CommandErrorCode::FileWriteError) << true;
    QTest::newRow("no control file") << "no control file" << int(CommandErrorCode::FileReadError) << true;
    QTest::newRow("damaged control file") << "damaged control file" << int(CommandErrorCode::DataFormatError)
                                          << true;
    QTest::newRow("missing source") << "missing source" << int(CommandErrorCode::FileReadError) << true;
    QTest::newRow("broken header") << "broken header" << int(CommandErrorCode::DataFormatError) << true;
    QTest::newRow("6000 seconds") << "6000 seconds" << int(CommandErrorCode::DataFormatError) << true;
    QTest::newRow("short of space") << "short of space" << int(CommandErrorCode::FileWriteError) << true;
    QTest::newRow("read-only card folder") << "read-only card folder" << int(CommandErrorCode::FileWriteError)
                                           << true;
    QTest::newRow("12-bit samples") << "12-bit samples" << int(CommandErrorCode::DataFormatError) << false;
}

void TestWaveFileCopyToSdCommand::refusals()
{
    QFETCH(QString, refusal);
    QFETCH(int, error);
    QFETCH(bool, beforeConversion);
    // Root may write into a folder without write permission, so the expected error would not
    // occur.
    if (refusal.startsWith("read-only") && ::geteuid() == 0)
        QSKIP("running as root: permissions do not stop the writes");

    QList<Entry> entries = someEntries();
    if (refusal == "999 entries") {
        // Filling starts after the three existing entries and mixes rate codes 0 and 2: R3 gets 0,
        // R4 gets 2. Entries of both kinds thus count towards the limit.
        for (int i = entries.size(); i < CardAudioControlFile::MaxEntries; ++i)
            entries.append(entry(QStringLiteral("R%1").arg(i), i % 3 == 0 ? 0 : 2, QStringLiteral("N%1").arg(i)));
    }
    m_card->writeControlFile(entries);
    const QByteArray oneSecond = wavOf(2, 44100, 16, 1.0);
    QString source = m_card->pcFile("Source.wav", oneSecond);
    // Some sizes here are chosen to the byte. 33 bytes are one record and one byte over. 6000
    // bytes of 8-bit mono at 1 Hz last 6000 seconds without needing a large file. One second needs
    // 176400 + 44 bytes, and 176443 are reported free. The 12-bit format has a matching block
    // align and byte rate, so just the sample width is unusual.
    if (refusal == "no control file")
        QVERIFY(QFile::remove(m_card->controlFilePath()));
    else if (refusal == "damaged control file")
        QVERIFY(QFile::setPermissions(m_card->controlFilePath(), QFile::ReadOwner | QFile::WriteOwner)
                && QFile::resize(m_card->controlFilePath(), 33));
    else if (refusal == "missing source")
        source = m_card->pc().filePath("none.wav");
    else if (refusal == "broken header")
        source = m_card->pcFile("Broken.wav", "RIFF\x10\0\0\0WAVEfmt " + waveCopyPattern(40));
    else if (refusal == "6000 seconds")
        source = m_card->pcFile("Long.wav", wavchunks::canonical(waveCopyPattern(6000), wavchunks::pcm(1, 1, 8)));
    else if (refusal == "short of space")
        CardSandbox::reportFreeBytes((oneSecond.size() - 44) / 4 * 4 + 44 - 1);
    else if (refusal == "read-only card folder")
        QVERIFY(QFile::setPermissions(m_card->audio().path(), QFile::ReadOwner | QFile::ExeOwner));
    else if (refusal == "12-bit samples")
        source = m_card->pcFile("Odd.wav", wavchunks::canonical(waveCopyPattern(4000), {1, 2, 44100, 12, 4, 44100 * 4}));
    // Taken after the damage above, so the comparison shows what the import changed and not what
    // the setup did.
    const QStringList filesBefore = m_card->cardFiles();
    const QByteArray controlBefore = m_card->controlBytes();

    const Reports reports = import(source);
    QCOMPARE(int(reports.result.error), error);
    // A refused import still names its source, so the caller can tell which file failed.
    QCOMPARE(reports.result.sourcePath, source);
    QCOMPARE(reports.finished, 1);
    QCOMPARE(m_card->cardFiles(), filesBefore);
    QCOMPARE(m_card->controlBytes(), controlBefore);
    // An empty list shows that the refusal came before any progress was reported, and so before
    // work was spent on converting.
    if (beforeConversion)
        QCOMPARE(reports.percents, QList<int>());
    QCOMPARE(m_card->workFiles(), QStringList());
}

void TestWaveFileCopyToSdCommand::outsideWriters_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QStringList>("format"); // sox's options, or channels and width for Python
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("sox 16-bit stereo") << "sox" << QStringList{"-b", "16", "-c", "2"} << 1000 << true;
    // 1001 frames of one byte make odd data. In the 24-bit mono row below, 3003 bytes do the same
    // with three-byte samples.
    QTest::newRow("sox 8-bit mono, odd") << "sox" << QStringList{"-b", "8", "-c", "1"} << 1001 << true;
    QTest::newRow("sox 24-bit stereo") << "sox" << QStringList{"-b", "24", "-c", "2"} << 1000 << true;
    QTest::newRow("sox 24-bit mono, odd") << "sox" << QStringList{"-b", "24", "-c", "1"} << 1001 << true;
    QTest::newRow("sox 32-bit stereo") << "sox" << QStringList{"-b", "32", "-c", "2"} << 1000 << true;
    QTest::newRow("sox 16-bit, 4 channels") << "sox" << QStringList{"-b", "16", "-c", "4"} << 1000 << true;
    QTest::newRow("sox 16-bit, 6 channels") << "sox" << QStringList{"-b", "16", "-c", "6"} << 1000 << true;
    QTest::newRow("sox 8-bit, 6 channels") << "sox" << QStringList{"-b", "8", "-c", "6"} << 1000 << true;
    QTest::newRow("sox 32-bit float stereo")
        << "sox" << QStringList{"-e", "floating-point", "-b", "32", "-c", "2"} << 1000 << false;
    QTest::newRow("sox 32-bit float, 6 channels")
        << "sox" << QStringList{"-e", "floating-point", "-b", "32", "-c", "6"} << 1000 << false;
    QTest::newRow("sox A-law mono") << "sox" << QStringList{"-e", "a-law", "-c", "1"} << 1000 << false;
    QTest::newRow("sox mu-law mono") << "sox" << QStringList{"-e", "u-law", "-c", "1"} << 1000 << false;
    QTest::newRow("sox ADPCM mono") << "sox" << QStringList{"-e", "ms-adpcm", "-c", "1"} << 1000 << false;
    // For Python the list holds channels and bytes per sample, so "1", "3" is 24-bit mono.
    QTest::newRow("Python 8-bit mono, odd") << "python" << QStringList{"1", "1"} << 1001 << true;
    QTest::newRow("Python 24-bit mono, odd") << "python" << QStringList{"1", "3"} << 1001 << true;
    QTest::newRow("Python 8-bit, 3 channels, odd") << "python" << QStringList{"3", "1"} << 1001 << true;
}

// Files other programs write: integer PCM is read as sox reads it and lands
// on the card as 16-bit stereo with every frame; other encodings are refused.
void TestWaveFileCopyToSdCommand::outsideWriters()
{
    QFETCH(QString, writer);
    QFETCH(QStringList, format);
    QFETCH(int, frames);
    QFETCH(bool, accepted);

    const QString source = m_card->pc().filePath("Outside.wav");
    // The two numbers in `format` are read in the Python branch alone; the sox rows hold options
    // there, which toInt() would turn into 0.
    const QString written = writer == "sox" ? writeWithSox(source, format, frames)
                                            : writeWithPythonWave(source, format.at(0).toInt(), format.at(1).toInt(), frames);
    if (written == "skip")
        QSKIP(qPrintable(writer + " is not installed: this row is left out"));
    QVERIFY2(written.isEmpty(), qPrintable(written));

    WavInfo info;
    // readWavInfo() returns 0 for a file it can use and 1 for one it refuses.
    QCOMPARE(kez::dman::audio::readWavInfo(info, source), accepted ? 0 : 1);
    if (accepted) {
        const QString facts = wavjudges::facts(info.channels, info.bitsPerSample / 8, info.samplingRate,
                                               info.dataSize / info.blockAlign);
        // Dividing by the block align gives the frame count whatever the format: 3003 bytes in
        // frames of 3 are 1001. A reader that counted the pad byte or lost the last odd byte would
        // show here.
        QCOMPARE(info.dataSize / info.blockAlign, quint32(frames));
        // The Python rows can run without sox, so a missing judge gives a warning and the row goes
        // on.
        const QString sox = wavjudges::soxWavFacts(source);
        if (sox == "skip")
            qWarning("sox is not installed: that judge is left out");
        else
            QCOMPARE(facts, sox);
    }

    m_card->writeControlFile({});
    const Reports reports = import(source);
    QCOMPARE(reports.result.error, accepted ? CommandErrorCode::NoError : CommandErrorCode::DataFormatError);
    QCOMPARE(m_card->workFiles(), QStringList());
    if (!accepted) {
        // A refused source must leave no entry. The return matters because the checks below read a
        // target file that exists after success alone.
        QCOMPARE(m_card->entries(), QList<Entry>());
        return;
    }
    WavInfo card;
    QCOMPARE(kez::dman::audio::readWavInfo(card, reports.result.targetPath), 0);
    QVERIFY(kez::dman::audio::isCardWavFormat(card));
    // Rebuilding the header from the facts read back must give the same 44 bytes, so the file's
    // header agrees with makeWavHeader() in every field.
    QCOMPARE(readBytes(reports.result.targetPath).left(44), kez::dman::audio::makeWavHeader(card));
    QCOMPARE(m_card->entries().size(), 1);
    const QString judged = m_card->pc().filePath("judged.wav");
    QVERIFY(QFile::copy(reports.result.targetPath, judged));
    // The sources have 44100 Hz already, so nothing is resampled and the frame count must match
    // exactly, unlike the tolerance in conversions().
    const QStringList python = wavjudges::pythonWavFacts({judged});
    if (python == QStringList{"skip"})
        qWarning("no Python with the wave module: that judge is left out");
    else
        QCOMPARE(python, QStringList{wavjudges::facts(2, 2, 44100, frames)});
}

void TestWaveFileCopyToSdCommand::dataNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("imports");
    QTest::addColumn<QString>("dataName");

    QTest::newRow("up to the first dot") << "Take 1.final.wav" << 1 << "Take 1      ";
    // The second import of the same file finds "Take 1" taken and gets "(2)" appended, still
    // within 12 characters.
    QTest::newRow("taken name") << "Take 1.final.wav" << 2 << "Take 1(2)   ";
    // Each character outside ASCII becomes one underscore, not one for each of its UTF-8 bytes.
    QTest::newRow("beyond ASCII") << "Résumé.wav" << 1 << "R_sum_      ";
    QTest::newRow("20 characters") << "ABCDEFGHIJKLMNOPQRST.wav" << 1 << "ABCDEFGHIJKL";
}

void TestWaveFileCopyToSdCommand::dataNames()
{
    QFETCH(QString, fileName);
    QFETCH(int, imports);
    QFETCH(QString, dataName);

    m_card->writeControlFile({});
    const QString source = m_card->pcFile(fileName, wavOf(2, 44100, 16, 0.01));
    for (int i = 0; i < imports; ++i)
        QCOMPARE(import(source).result.error, CommandErrorCode::NoError);
    const QList<Entry> entries = m_card->entries();
    QCOMPARE(entries.size(), imports);
    // New entries are appended, so the last one belongs to the last import; with two imports that
    // is the numbered name.
    QCOMPARE(entries.last().dataName, dataName);
}

void TestWaveFileCopyToSdCommand::cancel_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<int>("below");

    // The phases' shares: canonical copy 0-10, resampling 35-85, card copy 85-100.
    QTest::newRow("during the canonical copy") << 44100 << 1 << 10;
    // This phase needs a source whose rate is not 44100 Hz, hence 42819. A cancel at 36 falls just
    // inside the range from 35 to 85.
    QTest::newRow("during the resampling") << 42819 << 36 << 85;
    QTest::newRow("during the card copy") << 44100 << 86 << 100;
}

void TestWaveFileCopyToSdCommand::cancel()
{
    QFETCH(int, rate);
    QFETCH(int, cancelAt);
    QFETCH(int, below);

    m_card->writeControlFile(someEntries());
    const QStringList filesBefore = m_card->cardFiles();
    const QByteArray controlBefore = m_card->controlBytes();
    const QString source = m_card->pcFile("Source.wav", wavOf(2, rate, 16, 2.0));

    const Reports reports = import(source, -1, cancelAt);
    QCOMPARE(reports.result.error, CommandErrorCode::Cancelled);
    // Checked first because last() must not be called on an empty list.
    QVERIFY(!reports.percents.isEmpty());
    // The last percent has to lie in the phase where the cancel was sent: for the first row at
    // least 1 and less than 10. A command that noticed the request one phase later would fail
    // here.
    QVERIFY2(reports.percents.last() >= cancelAt && reports.percents.last() < below,
             qPrintable(QString::number(reports.percents.last())));
    // Also covers the row cancelled during the card copy, where a half-written target must be gone
    // again.
    QCOMPARE(m_card->cardFiles(), filesBefore);
    QCOMPARE(m_card->controlBytes(), controlBefore);
    QCOMPARE(m_card->workFiles(), QStringList());
}

void TestWaveFileCopyToSdCommand::suspendAndResumeDuringTheResampling()
{
    m_card->writeControlFile({});
    const QString source = m_card->pcFile("Source.wav", wavOf(2, 42819, 16, 0.5));
    ProgressSender sender;
    WaveFileCopyToSdCommand command(source, m_card->audio(), -1, -1);
    CardCommandRun run(command, sender);
    run.suspendAt(36);
    // start() returns while the command is still running, so the test can act between the
    // suspension and the end.
    run.start();
    // The macro keeps the event loop running while it waits, so signals from the command can
    // arrive; a plain blocking wait would hold them up.
    QTRY_VERIFY_WITH_TIMEOUT(run.suspendSent(), ThreadWaitMs);
    // False asks the command to go on. It is sent after the suspension is known to have gone out,
    // otherwise the two requests could arrive in the wrong order.
    Q_EMIT sender.suspendRequested(false);
    const Reports reports = run.wait();
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    QVERIFY(risesTo100(reports.percents));
    QCOMPARE(m_card->entries().size(), 1);
}

void TestWaveFileCopyToSdCommand::replaceTakesThePositionAndRemovesTheOldFile()
{
    m_card->writeControlFile(someEntries());
    m_card->cardFile("RECORD01.WV7", "recording");
    m_card->cardFile("_0000AAA.WV7", "old song");
    m_card->cardFile("_0000BBB.WV7", "other song");
    const QByteArray wav = wavOf(2, 44100, 16, 0.01);
    const Reports reports = import(m_card->pcFile("New.wav", wav), 0);
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);

    const QString name = QFileInfo(reports.result.targetPath).fileName();
    const QList<Entry> entries = m_card->entries();
    QCOMPARE(entries.size(), 3);
    // The recording at position 0 keeps its place and its file, although the index passed was 0.
    QCOMPARE(entries.at(0), someEntries().at(0));
    // The new entry takes position 1 instead of being appended. 441 frames are 1764 bytes, or 0.01
    // s, so its seconds are 0.
    QCOMPARE(entries.at(1), entry(name.left(8), 2, "New         ", quint32(wav.size() - 44), 0));
    QCOMPARE(entries.at(2), someEntries().at(2));
    QStringList files = m_card->cardFiles();
    // Both lists are sorted because the place of the generated name among the others is not known
    // beforehand.
    files.sort();
    QStringList expected{"RECORD01.WV7", CardAudioControlFile::FileName, "_0000BBB.WV7", name};
    expected.sort();
    QCOMPARE(files, expected);
}

void TestWaveFileCopyToSdCommand::failedSaveKeepsTheReplacedRecording()
{
    m_card->writeControlFile(someEntries());
    m_card->cardFile("_0000AAA.WV7", "old song");
    const QStringList filesBefore = m_card->cardFiles();
    const QByteArray controlBefore = m_card->controlBytes();
    // Four frames need 60 bytes; the control file needs 128.
    const QString source = m_card->pcFile("New.wav", wavchunks::canonical(waveCopyPattern(16)));
    // 100 bytes lie between the two needs, so the audio copy succeeds and the save of the control
    // file fails.
    CardSandbox::reportFreeBytes(100);

    const Reports reports = import(source, 0);
    QCOMPARE(reports.result.error, CommandErrorCode::FileWriteError);
    // The new audio file must be removed after the failed save, and the old one may be deleted
    // only once the control file no longer names it.
    QCOMPARE(m_card->cardFiles(), filesBefore);
    QCOMPARE(readBytes(m_card->audio().filePath("_0000AAA.WV7")), QByteArray("old song"));
    QCOMPARE(m_card->controlBytes(), controlBefore);
}

void TestWaveFileCopyToSdCommand::replacedNameOutsideTheFolderIsNotDeleted()
{
    // Joined to the audio folder, this name leads to x.WV7 one level above it. The entry may be
    // replaced, but a file outside the folder must stay.
    m_card->writeControlFile({entry("../x", 2, "Outside     ")});
    const QString outside = m_card->root().filePath("card/x.WV7");
    writeBytes(outside, "outside");
    const Reports reports = import(m_card->pcFile("New.wav", wavOf(2, 44100, 16, 0.01)), 0);
    QCOMPARE(reports.result.error, CommandErrorCode::NoError);
    QCOMPARE(m_card->entries().size(), 1);
    QCOMPARE(m_card->entries().first().dataName, QStringLiteral("New         "));
    QCOMPARE(readBytes(outside), QByteArray("outside"));
}

void TestWaveFileCopyToSdCommand::resultBeforeItRuns()
{
    m_card->writeControlFile({});
    ProgressSender sender;
    const QString source = m_card->pcFile("Take.wav", wavOf(2, 44100, 16, 0.01));
    WaveFileCopyToSdCommand command(source, m_card->audio(), -1, -1);
    CardCommandRun run(command, sender);
    // The request arrives before run() starts the command, so it must be remembered and not lost.
    Q_EMIT sender.cancelRequested();
    const Reports reports = run.run();
    // Even then the command reports one start and one finish, so whoever waits for the finish is
    // not left waiting. The target path stays empty because no file was made.
    QCOMPARE(reports.started, 1);
    QCOMPARE(reports.finished, 1);
    QCOMPARE(reports.result.error, CommandErrorCode::Cancelled);
    QCOMPARE(reports.result.sourcePath, source);
    QCOMPARE(reports.result.targetPath, QString());
    QCOMPARE(m_card->entries(), QList<Entry>());
}

// Supplies a main() with an application object but no GUI, so the tests run without a display. The
// .moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWaveFileCopyToSdCommand)
#include "tst_wavefilecopytosdcommand.moc"
