/*
 * Checks how WAV files become a user wave of five splits, from single split records up to joined
 * files on disk. A loop in a file header becomes a record, the record is shifted or rescaled, and
 * the split rule cuts it to the usable length and fills the list up to five. The file tests read
 * the header into a WavInfo first and then hand that same info to the wave read, which returns
 * 16-bit stereo samples, four bytes a frame. Their files share one temporary folder that goes away
 * with the test object.
 */
#include "commanderrorcode.h"
#include "userwaveimport.h"
#include "wavchunks.h"
#include "wavfile.h"
#include "wavinfo.h"
#include "wavsamples.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman;
using namespace kez::dman::audio;
using wavsamples::pcm16Data;

namespace {

using ImportPointList = QList<SplitPoints>;
using ImportRecordList = QList<ImportSplit>;
using ImportLoopList = QList<QPair<qint32, qint32>>;

// The split rule takes the ratio as an argument of its own, so the rate is left at its default
// here.
ImportSplit importRecord(uint start, uint loop, uint end)
{
    ImportSplit split;
    split.valid = true;
    split.start = start;
    split.loop = loop;
    split.end = end;
    return split;
}

} // namespace

// The macro specialises a Qt template and so has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(ImportPointList)
Q_DECLARE_METATYPE(ImportRecordList)

// The split records of a WAV import and the rule that turns them into the
// page's five splits.
class TestUserWaveImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordFromHeader_data();
    void recordFromHeader();
    void offsetMovesEveryPoint();
    void usableLength_data();
    void usableLength();
    void splitRule_data();
    void splitRule();

    void importReadsAs16BitStereo();
    void longFileReadsLikeWhole();
    void importFailures_data();
    void importFailures();
    void joinedFilesAndTheirSplits();
    void joinIgnoresASixthFile();
    void joinStopsAtTheFirstBadFile();
    void joinedFileNotWritten();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
};

// Returns the full path, or a null string when the file cannot be opened or takes fewer bytes than
// given. Opening for writing alone empties an existing file, so rows that reuse a name such as
// bad.wav do not see each other's bytes.
QString TestUserWaveImport::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The first loop alone counts: {100, 900} is taken and {5, 6} passed over. Negative points come
// out as 0 but the record stays valid, so valid says that a loop was found, not that its points
// make sense.
void TestUserWaveImport::recordFromHeader_data()
{
    QTest::addColumn<bool>("hasLoops");
    QTest::addColumn<ImportLoopList>("loops");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("loop");
    QTest::addColumn<uint>("end");
    QTest::newRow("no smpl") << false << ImportLoopList() << false << 0u << 0u;
    QTest::newRow("smpl without loops") << true << ImportLoopList() << false << 0u << 0u;
    QTest::newRow("first of two loops") << true << ImportLoopList{{100, 900}, {5, 6}} << true << 100u
                                        << 900u;
    QTest::newRow("negative loop") << true << ImportLoopList{{-5, -1}} << true << 0u << 0u;
}

// The start of 0 and the rate are expected in every row, so both are filled in even when valid is
// false.
void TestUserWaveImport::recordFromHeader()
{
    QFETCH(bool, hasLoops);
    QFETCH(ImportLoopList, loops);
    QFETCH(bool, valid);
    QFETCH(uint, loop);
    QFETCH(uint, end);
    WavInfo info;
    info.samplingRate = 44100;
    info.sampler.hasLoops = hasLoops;
    info.sampler.loops = loops;
    const ImportSplit split = ImportSplit::fromWavInfo(info);
    QCOMPARE(split.valid, valid);
    QCOMPARE(split.start, 0u);
    QCOMPARE(split.loop, loop);
    QCOMPARE(split.end, end);
    QCOMPARE(split.rate, 44100u);
}

// All three points move by the same amount, which keeps the length of the loop.
void TestUserWaveImport::offsetMovesEveryPoint()
{
    ImportSplit split = importRecord(1, 2, 3);
    split.offsetBy(1004);
    QCOMPARE(split.start, 1005u);
    QCOMPARE(split.loop, 1006u);
    QCOMPARE(split.end, 1007u);
    QVERIFY(split.valid);
}

// A frame of 16-bit stereo is four bytes, so 4000 bytes are 1000 frames; times 42819 / 44100 that
// is 970.95, truncated to 970. The capacity caps the result, so 845551 frames come down to 205000.
// One frame at ratio 0.5 is half a frame and counts as 0.
void TestUserWaveImport::usableLength_data()
{
    QTest::addColumn<uint>("capacity");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<qint64>("dataBytes");
    QTest::addColumn<uint>("usable");
    QTest::newRow("short wave") << 410000u << 1.0 << qint64(4000) << 1000u;
    QTest::newRow("rescaled, truncated") << 410000u << 42819.0 / 44100 << qint64(4000) << 970u;
    QTest::newRow("cut to the capacity") << 205000u << 1.0 << qint64(4 * 845551) << 205000u;
    QTest::newRow("less than a frame") << 410000u << 0.5 << qint64(4) << 0u;
    QTest::newRow("empty") << 410000u << 2.0 << qint64(0) << 0u;
}

void TestUserWaveImport::usableLength()
{
    QFETCH(uint, capacity);
    QFETCH(double, ratio);
    QFETCH(qint64, dataBytes);
    QFETCH(uint, usable);
    QCOMPARE(importUsableLength(capacity, ratio, dataBytes), usable);
}

// Each point is multiplied by the ratio, truncated and cut to the usable length, which is counted
// in converted frames and not scaled again.
void TestUserWaveImport::splitRule_data()
{
    QTest::addColumn<ImportRecordList>("records");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<uint>("usable");
    QTest::addColumn<ImportPointList>("splits");
    // The filler for a split that has no record: it starts on the last usable frame, with loop and
    // end at the usable length.
    const SplitPoints end1000{999, 1000, 1000};
    // A record that is not valid still claims its split: the wave runs from 0 to the usable
    // length, unlike a filler.
    QTest::newRow("one file without a loop")
        << ImportRecordList{ImportSplit()} << 1.0 << 1000u
        << ImportPointList{{0, 1000, 1000}, end1000, end1000, end1000, end1000};
    // 441 x 42819 / 44100 is 428.19 and 882 gives 856.38, both truncated.
    QTest::newRow("one file with a loop, rescaled")
        << ImportRecordList{importRecord(0, 441, 882)} << 42819.0 / 44100 << 100000u
        << ImportPointList{{0, 428, 856}, {99999, 100000, 100000}, {99999, 100000, 100000}, {99999, 100000, 100000},
                           {99999, 100000, 100000}};
    QTest::newRow("loop beyond the data cut to usable")
        << ImportRecordList{importRecord(0, 500, 5000)} << 1.0 << 1000u
        << ImportPointList{{0, 500, 1000}, end1000, end1000, end1000, end1000};
    // Records of joined files hold positions in the joined wave, so the second start of 104 is
    // used as it stands. Of all the points only the end at 204 passes the usable 200.
    QTest::newRow("two joined files")
        << ImportRecordList{importRecord(0, 100, 100), importRecord(104, 150, 204)} << 1.0 << 200u
        << ImportPointList{{0, 100, 100}, {104, 150, 200}, {199, 200, 200}, {199, 200, 200}, {199, 200, 200}};
    // The ratio applies to the start as well, so 6 becomes 12. The sixth record is dropped.
    QTest::newRow("six records, five splits")
        << ImportRecordList{importRecord(0, 1, 2), importRecord(6, 7, 8), importRecord(12, 13, 14),
                            importRecord(18, 19, 20), importRecord(24, 25, 26), importRecord(30, 31, 32)}
        << 2.0 << 1000u
        << ImportPointList{{0, 2, 4}, {12, 14, 16}, {24, 26, 28}, {36, 38, 40}, {48, 50, 52}};
    // The lengths are unsigned: usable - 1 would wrap round to a huge start when nothing is
    // usable.
    const SplitPoints atZero{0, 0, 0};
    QTest::newRow("nothing usable: no wrap")
        << ImportRecordList{ImportSplit()} << 1.0 << 0u
        << ImportPointList{atZero, atZero, atZero, atZero, atZero};
    // With no record at all even the first split is a filler, starting at 9 and not at 0.
    QTest::newRow("no records") << ImportRecordList() << 1.0 << 10u
                                << ImportPointList(5, SplitPoints{9, 10, 10});
}

void TestUserWaveImport::splitRule()
{
    QFETCH(ImportRecordList, records);
    QFETCH(double, ratio);
    QFETCH(uint, usable);
    QFETCH(ImportPointList, splits);
    QCOMPARE(importSplitPoints(records, ratio, usable), splits);
}

// An 8-bit sample is taken relative to 0x80 and widened by 256: 0xFF lies 127 above it and gives
// 127 x 256 = 32512. The low extreme is expected as -32767, one above the 16-bit minimum. Each
// mono sample appears twice, once for each channel. The byte count is spelled out because the data
// itself holds a zero byte.
void TestUserWaveImport::importReadsAs16BitStereo()
{
    // 8-bit mono: 0x80 is silence, 0xFF and 0x00 the extremes.
    const QString path = writeFile(QStringLiteral("eight.wav"),
                                   wavchunks::canonical(QByteArray("\x80\xff\x00", 3), wavchunks::pcm(1, 44100, 8)));
    WavInfo info;
    ImportFailure failure;
    QVERIFY(readImportWavInfo(path, info, failure));
    UserWaveConverter converter;
    // With 0 as the target rate the wave is not resampled: three frames at 44100 Hz go in and
    // three come out.
    const QByteArray frames = readImportWave(converter, path, info, 0, failure);
    QCOMPARE(wavsamples::pcm16Samples(frames), (wavsamples::Samples{0, 0, 32512, 32512, -32767, -32767}));
    QCOMPARE(failure.code, 0);
}

void TestUserWaveImport::longFileReadsLikeWhole()
{
    // Longer than the limit at 21409 Hz, with a sampler chunk behind the data.
    wavsamples::Samples samples(411000 + 777);
    // The cast wraps round past the 16-bit range, so the values keep changing over the whole
    // length and a shifted stretch would show in the comparison.
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = qint16(i * 7);
    const QByteArray whole = wavchunks::riff(wavchunks::fmtChunk(wavchunks::pcm(1, 21409, 16))
                                             + wavchunks::chunk("data", pcm16Data(samples))
                                             + wavchunks::chunk("smpl", wavchunks::smplBody(60, {{10, 20}})));
    const QString path = writeFile(QStringLiteral("long.wav"), whole);
    WavInfo info;
    ImportFailure failure;
    QVERIFY(readImportWavInfo(path, info, failure));
    UserWaveConverter converter;
    const QByteArray frames = readImportWave(converter, path, info, 0, failure);
    // 411000 frames is the limit for 21409 Hz, so the 777 frames behind it are gone.
    QCOMPARE(frames.size(), qsizetype(411000) * 4);
    // The chain run on the whole file in memory gives the same.
    QByteArray chain = converter.rewriteWaveHeader(whole);
    // Every step but the last returns a whole WAV file, because the next one needs its header. The
    // last returns the samples alone, which is what the import read returns.
    chain = converter.truncateWaveToLimit(chain, 21409, false);
    chain = converter.waveMonoToStereo(chain, false);
    chain = converter.waveBitDepth(chain, 16, true);
    QCOMPARE(frames, chain);
}

void TestUserWaveImport::importFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("code");
    QTest::newRow("not a WAV file") << QByteArray("RIFF junk") << true << int(comm::CommandErrorCode::DataFormatError);
    QTest::newRow("missing file") << QByteArray() << false << int(comm::CommandErrorCode::FileReadError);
    QTest::newRow("12-bit samples") << wavchunks::canonical(QByteArray(4, '\0'), wavchunks::pcm(1, 21409, 12)) << true
                                    << int(comm::CommandErrorCode::DataFormatError);
}

// Either stage may refuse the file, so the wave read runs only after a good header read, and the
// failure must be filled in by whichever stage stopped.
void TestUserWaveImport::importFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(int, code);
    const QString path = exists ? writeFile(QStringLiteral("bad.wav"), bytes) : m_dir.filePath(QStringLiteral("gone.wav"));
    WavInfo info;
    ImportFailure failure;
    const bool headerRead = readImportWavInfo(path, info, failure);
    if (headerRead) {
        UserWaveConverter converter;
        QVERIFY(readImportWave(converter, path, info, 0, failure).isEmpty());
    }
    QCOMPARE(failure.code, code);
    // The failure carries the bare file name, without its folder.
    QCOMPARE(failure.fileName, QFileInfo(path).fileName());
}

// Imports both files one by one at 42819 Hz, then joins them and expects the same samples again,
// with records that fit the converted lengths.
void TestUserWaveImport::joinedFilesAndTheirSplits()
{
    const QString first = writeFile(QStringLiteral("a.wav"), wavchunks::canonical(pcm16Data(wavsamples::Samples(1000, 100)),
                                                                               wavchunks::pcm(1, 44100, 16)));
    const QString second = writeFile(
        QStringLiteral("b.wav"),
        wavchunks::riff(wavchunks::fmtChunk(wavchunks::pcm(1, 44100, 16))
                        + wavchunks::chunk("data", pcm16Data(wavsamples::Samples(500, -100)))
                        + wavchunks::chunk("smpl", wavchunks::smplBody(60, {{441, 882}}))));
    UserWaveConverter converter;
    WavInfo info;
    ImportFailure failure;
    QVERIFY(readImportWavInfo(first, info, failure));
    const QByteArray firstData = readImportWave(converter, first, info, 42819, failure);
    QVERIFY(readImportWavInfo(second, info, failure));
    const QByteArray secondData = readImportWave(converter, second, info, 42819, failure);
    // 1000 frames at 44100 Hz are about 971 at 42819 Hz. The exact count is left to the resampler
    // and reused below, so the checks do not depend on how it rounds.
    const uint firstFrames = uint(firstData.size() / 4);
    QVERIFY(firstFrames > 960 && firstFrames < 980);

    const QString out = m_dir.filePath(QStringLiteral("joined.wav"));
    QList<ImportSplit> splits;
    QVERIFY(concatenateWaveFiles(converter, {first, second}, out, splits, failure));
    QCOMPARE(splits.size(), 2);
    QCOMPARE(splits.at(0).start, 0u);
    // The first file has no loop, so its loop and end both sit at its converted length.
    QCOMPARE(splits.at(0).loop, firstFrames);
    QCOMPARE(splits.at(0).end, firstFrames);
    // A following record starts four frames past the length before it. Its loop is rescaled first
    // and shifted afterwards: 441 becomes 428 and 882 becomes 856, each then added to firstFrames
    // + 4.
    QCOMPARE(splits.at(1).start, firstFrames + 4);
    QCOMPARE(splits.at(1).loop, firstFrames + 4 + 428);
    QCOMPARE(splits.at(1).end, firstFrames + 4 + 856);
    QVERIFY(splits.at(1).valid);
    // The record keeps the rate of its source file, not that of the joined wave.
    QCOMPARE(splits.at(1).rate, 44100u);
    // The joined file: stereo 42819 Hz, the two waves back to back.
    WavInfo joined;
    QCOMPARE(readWavInfo(joined, out), 0);
    QCOMPARE(joined.samplingRate, 42819);
    QCOMPARE(joined.channels, quint16(2));
    QCOMPARE(joined.bitsPerSample, quint16(16));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The comparison runs to the end of the file, so no other chunk may follow the data.
    QCOMPARE(file.readAll().mid(joined.dataStart), firstData + secondData);
}

// 100 samples in two channels are 50 frames, and each start lies 54 past the one before: the third
// record, i = 2, runs from 108 to 158.
void TestUserWaveImport::joinIgnoresASixthFile()
{
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths << writeFile(QStringLiteral("f%1.wav").arg(i),
                           wavchunks::canonical(pcm16Data(wavsamples::Samples(100, 1)), wavchunks::pcm(2, 42819, 16)));
    // The sixth is not even read.
    QVERIFY(QFile::remove(paths.last()));
    UserWaveConverter converter;
    QList<ImportSplit> splits;
    ImportFailure failure;
    QVERIFY(concatenateWaveFiles(converter, paths, m_dir.filePath(QStringLiteral("five.wav")), splits, failure));
    QCOMPARE(splits.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(splits.at(i).start, uint(i) * 54);
        QCOMPARE(splits.at(i).end, uint(i) * 54 + 50);
    }
}

void TestUserWaveImport::joinStopsAtTheFirstBadFile()
{
    const QString good =
        writeFile(QStringLiteral("good.wav"), wavchunks::canonical(pcm16Data({1, 2}), wavchunks::pcm(1, 42819, 16)));
    const QString bad = writeFile(QStringLiteral("bad.wav"), QByteArray("not a wave"));
    const QString out = m_dir.filePath(QStringLiteral("never.wav"));
    UserWaveConverter converter;
    // The list goes in with one record and must hold one afterwards, so a failed join does not add
    // the good file's record to it.
    QList<ImportSplit> splits{ImportSplit()};
    ImportFailure failure;
    QVERIFY(!concatenateWaveFiles(converter, {good, bad, good}, out, splits, failure));
    QCOMPARE(failure.code, int(comm::CommandErrorCode::DataFormatError));
    QCOMPARE(failure.fileName, QStringLiteral("bad.wav"));
    QCOMPARE(splits.size(), 1);
    QVERIFY(!QFile::exists(out));
}

// When the output cannot be created the code stays 0 and the false return tells of the failure, so
// a caller has to test the return value and not just the code.
void TestUserWaveImport::joinedFileNotWritten()
{
    const QString good =
        writeFile(QStringLiteral("ok.wav"), wavchunks::canonical(pcm16Data({1, 2}), wavchunks::pcm(1, 42819, 16)));
    UserWaveConverter converter;
    QList<ImportSplit> splits;
    ImportFailure failure;
    QVERIFY(!concatenateWaveFiles(converter, {good, good}, m_dir.filePath(QStringLiteral("no/such/folder/out.wav")),
                                  splits, failure));
    QCOMPARE(failure.code, 0);
    QVERIFY(splits.isEmpty());
}

// Runs under a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestUserWaveImport)
#include "tst_userwaveimport.moc"
