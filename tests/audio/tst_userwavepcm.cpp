/*
 * Checks the sample arithmetic and the in-memory WAV conversions behind a user wave. One group of
 * tests calls free functions that look up formats and limits, scale levels, and split or
 * interleave channels on bare 16-bit samples. The other feeds whole WAV files, held as byte
 * arrays, to a UserWaveConverter, where a flag picks between the samples alone and a full file. A
 * failed conversion returns an empty array and leaves its code in the converter, so the code is
 * read right after the call it belongs to.
 */
#include "commanderrorcode.h"
#include "filesizelimit.h"
#include "temppathoverride.h"
#include "unwritablefolder.h"
#include "userwavepcm.h"
#include "wavchunks.h"
#include "wavfile.h"
#include "waveconverter.h"
#include "wavsamples.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman;
using namespace kez::dman::audio;
using wavsamples::pcm16Data;
using wavsamples::pcm16Samples;
using wavsamples::Samples;

namespace {

// The header needs the length in bytes, not in samples, so the samples are packed before it is
// built.
QByteArray monoWav16(int rate, const Samples &samples)
{
    const QByteArray data = pcm16Data(samples);
    return makeWavHeader(quint32(data.size()), rate, 16, 1) + data;
}

} // namespace

// The user-wave page's sample side without a window: formats, level scaling,
// channel layouts and one-step conversions of waves held in memory.
class TestUserWavePcm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatTable_data();
    void formatTable();
    void formatIndexOfRateAndLayout_data();
    void formatIndexOfRateAndLayout();
    void truncationLimitPerRate_data();
    void truncationLimitPerRate();

    void applyGainScalesTruncatesAndClips_data();
    void applyGainScalesTruncatesAndClips();
    void applyGainNearOneReturnsTheInput();
    void splitChannelsCutsToTheRoom_data();
    void splitChannelsCutsToTheRoom();
    void sizeFieldsAndBlocks_data();
    void sizeFieldsAndBlocks();
    void interleaveAndMix_data();
    void interleaveAndMix();
    void interleaveRefusesBrokenChannels_data();
    void interleaveRefusesBrokenChannels();

    void truncateToLimitKeepsTheLimit_data();
    void truncateToLimitKeepsTheLimit();
    void nothingToDoReturnsTheInput();
    void invalidInputGivesDataFormatError();
    void dataOnlyKeepsThePadByte();
    void inMemoryStepsMatchTheFileSteps_data();
    void inMemoryStepsMatchTheFileSteps();
    void unknownOperationChangesNothing();
    void workFileFailureIsCaught_data();
    void workFileFailureIsCaught();
};

// An index outside the table is allowed when asking for rate and layout: -1 and 4 both give rate 1
// and mono.
void TestUserWavePcm::formatTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<QString>("text");
    QTest::newRow("21kHz Mono") << 0 << 21409 << false << "21kHz Mono";
    QTest::newRow("21kHz Stereo") << 1 << 21409 << true << "21kHz Stereo";
    QTest::newRow("42kHz Mono") << 2 << 42819 << false << "42kHz Mono";
    QTest::newRow("42kHz Stereo") << 3 << 42819 << true << "42kHz Stereo";
    QTest::newRow("none selected") << -1 << 1 << false << QString();
    QTest::newRow("past the end") << 4 << 1 << false << QString();
}

void TestUserWavePcm::formatTable()
{
    QFETCH(int, index);
    QFETCH(int, rate);
    QFETCH(bool, stereo);
    QFETCH(QString, text);
    QCOMPARE(formatRate(index), rate);
    QCOMPARE(formatStereo(index), stereo);
    // Rows without a text have an index outside the table, where at() has no entry to return; -1
    // would even turn into a huge unsigned index.
    if (!text.isEmpty())
        QCOMPARE(QString::fromLatin1(UserWaveFormats.at(std::size_t(index)).text), text);
    // The capacity is counted in frames. Two channels of 205000 hold as many samples as one of
    // 410000, so stereo halves the time and not the storage.
    QCOMPARE(capacityFor(stereo), stereo ? 205000u : 410000u);
}

// Stereo adds 1 to the index and 42819 Hz adds 2. The rates 44100 and 0 land in the 21 kHz pair,
// so an index does not prove that the wave has the rate its format names.
void TestUserWavePcm::formatIndexOfRateAndLayout_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<int>("index");
    QTest::newRow("42819 stereo") << 42819 << true << 3;
    QTest::newRow("42819 mono") << 42819 << false << 2;
    QTest::newRow("21409 stereo") << 21409 << true << 1;
    QTest::newRow("21409 mono") << 21409 << false << 0;
    QTest::newRow("44100 stereo") << 44100 << true << 1;
    QTest::newRow("unset mono") << 0 << false << 0;
}

void TestUserWavePcm::formatIndexOfRateAndLayout()
{
    QFETCH(int, rate);
    QFETCH(bool, stereo);
    QFETCH(int, index);
    QCOMPARE(formatIndexOf(rate, stereo), index);
}

// The expected values are 410000 x rate / 21409, truncated, plus 1000. For 44100 Hz that is 844551
// + 1000 = 845551, and for 21409 Hz it is the mono capacity plus 1000. A rate of zero or below
// leaves just the 1000.
void TestUserWavePcm::truncationLimitPerRate_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<quint32>("frames");
    QTest::newRow("21409 Hz") << 21409 << 411000u;
    QTest::newRow("42819 Hz") << 42819 << 821019u;
    QTest::newRow("44100 Hz") << 44100 << 845551u;
    QTest::newRow("8000 Hz") << 8000 << 154206u;
    QTest::newRow("rate 0") << 0 << 1000u;
    QTest::newRow("negative rate") << -44100 << 1000u;
}

void TestUserWavePcm::truncationLimitPerRate()
{
    QFETCH(int, rate);
    QFETCH(quint32, frames);
    QCOMPARE(truncationLimit(rate), frames);
}

// Products are truncated toward zero and not rounded: 4.5 gives 4 and -4.5 gives -4. Clipping has
// to come before the narrowing to 16 bits, or 20000 x 2 = 40000 would wrap round to a negative
// sample.
void TestUserWavePcm::applyGainScalesTruncatesAndClips_data()
{
    QTest::addColumn<Samples>("input");
    QTest::addColumn<double>("factor");
    QTest::addColumn<Samples>("expected");
    QTest::newRow("1.5 x 3") << Samples{3} << 1.5 << Samples{4};
    QTest::newRow("1.5 x -3") << Samples{-3} << 1.5 << Samples{-4};
    QTest::newRow("clipped high") << Samples{20000, 32767} << 2.0 << Samples{32767, 32767};
    QTest::newRow("clipped low") << Samples{-20000, -32768} << 2.0 << Samples{-32768, -32768};
    QTest::newRow("tone to WAV level") << Samples{240, -240, 0} << UserWaveWavLevel << Samples{1000, -1000, 0};
    // -1001 ends at the same size as 1000 does, so going to tone level and back can lose the last
    // steps of a sample.
    QTest::newRow("WAV to tone level") << Samples{1000, -1001} << UserWaveToneLevel << Samples{240, -240};
    // 30000 x 1.000001 is 30000.03, and the truncation takes the fraction away.
    QTest::newRow("just off one") << Samples{30000} << 1.0 + 1e-6 << Samples{30000};
    // The negated minimum is 32768, one more than 16 bits can hold, so it is clipped.
    QTest::newRow("inverted") << Samples{-32768} << -1.0 << Samples{32767};
}

void TestUserWavePcm::applyGainScalesTruncatesAndClips()
{
    QFETCH(Samples, input);
    QFETCH(double, factor);
    QFETCH(Samples, expected);
    QCOMPARE(pcm16Samples(applyGain(pcm16Data(input), factor)), expected);
}

// A factor that differs from one by 0.9e-7 still counts as one, on either side.
void TestUserWavePcm::applyGainNearOneReturnsTheInput()
{
    const QByteArray input = pcm16Data({1, -2, 3}) + QByteArray(1, '\x7f');
    for (double factor : {1.0, 1.0 + 0.9e-7, 1.0 - 0.9e-7}) {
        // Copies of a QByteArray share one buffer until one of them is written to, so equal
        // addresses prove that no sample was touched.
        const QByteArray result = applyGain(input, factor);
        // The very buffer, not a copy.
        QCOMPARE(result.constData(), input.constData());
    }
    // A scaled buffer keeps a trailing odd byte as it is.
    QCOMPARE(applyGain(input, 2.0), pcm16Data({2, -4, 6}) + QByteArray(1, '\x7f'));
}

// The room is 410000 samples for mono and 205000 for each stereo channel, at two bytes a sample:
// 820000 bytes on the left, or 410000 on both sides. What lies beyond is dropped.
void TestUserWavePcm::splitChannelsCutsToTheRoom_data()
{
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("leftBytes");
    QTest::addColumn<int>("rightBytes");
    QTest::newRow("mono short") << false << 3 << 6 << 0;
    QTest::newRow("mono at the room") << false << 410000 << 820000 << 0;
    QTest::newRow("mono past the room") << false << 410007 << 820000 << 0;
    QTest::newRow("stereo short") << true << 3 << 6 << 6;
    QTest::newRow("stereo past the room") << true << 205010 << 410000 << 410000;
}

void TestUserWavePcm::splitChannelsCutsToTheRoom()
{
    QFETCH(bool, stereo);
    QFETCH(int, frames);
    QFETCH(int, leftBytes);
    QFETCH(int, rightBytes);
    const int channels = stereo ? 2 : 1;
    Samples converted(frames * channels);
    for (int f = 0; f < frames; ++f) {
        // The remainder keeps the value inside the 16-bit range. The right channel gets the
        // negative of it, so swapped channels would show.
        converted[f * channels] = qint16(f % 30000);
        if (stereo)
            converted[f * channels + 1] = qint16(-(f % 30000));
    }
    // Both arrays go in with old content: they must be replaced and not appended to, and for mono
    // the right one must come back empty.
    QByteArray left("stale");
    QByteArray right("stale");
    splitChannels(pcm16Data(converted), stereo, left, right);
    QCOMPARE(left.size(), leftBytes);
    QCOMPARE(right.size(), rightBytes);
    const Samples l = pcm16Samples(left);
    const Samples r = pcm16Samples(right);
    // The last index comes from the channel after the cut. For 410007 mono frames it is 409999,
    // whose sample is 409999 % 30000 = 19999, which shows that the end was dropped and not the
    // start.
    for (int f : {0, 1, int(l.size()) - 1}) {
        QCOMPARE(l.at(f), qint16(f % 30000));
        if (stereo)
            QCOMPARE(r.at(f), qint16(-(f % 30000)));
    }
}

// The fields are two 32-bit sizes, left before right, low byte first: 820000 is 0xC8320 and is
// stored as 20 83 0c 00. Mono leaves the right size at 0, while stereo writes the same size twice.
void TestUserWavePcm::sizeFieldsAndBlocks_data()
{
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("fields");
    QTest::newRow("mono") << false << 820000 << QByteArray::fromHex("20830c0000000000");
    QTest::newRow("stereo") << true << 410000 << QByteArray::fromHex("9041060090410600");
    QTest::newRow("empty stereo") << true << 0 << QByteArray(8, '\0');
}

void TestUserWavePcm::sizeFieldsAndBlocks()
{
    QFETCH(bool, stereo);
    QFETCH(int, size);
    QFETCH(QByteArray, fields);
    QCOMPARE(channelSizeFields(stereo, size), fields);
    // Eight size bytes and 500 zero bytes make 508. The empty block is 512 bytes long, so a block
    // for size 0 cannot take its place.
    const QByteArray block = waveHeaderBlock(stereo, size);
    QCOMPARE(block.size(), 508);
    QVERIFY(block.startsWith(fields));
    QCOMPARE(block.mid(8), QByteArray(500, '\0'));
    QCOMPARE(emptyWaveBlock(), QByteArray(512, '\0'));
}

// The mix is the mean of both channels, truncated toward zero: (-3 + 0) / 2 gives -1 and (3 + 4) /
// 2 gives 3. The sum needs more than 16 bits, since 32767 + 32767 is already 65534. An empty right
// channel means mono, and the left one is then used for both sides.
void TestUserWavePcm::interleaveAndMix_data()
{
    QTest::addColumn<Samples>("left");
    QTest::addColumn<Samples>("right");
    QTest::addColumn<Samples>("interleaved");
    QTest::addColumn<Samples>("mono");
    QTest::newRow("stereo mixed toward zero")
        << Samples{-3, 3, 32767, -32768} << Samples{0, 4, 32767, -32767} << Samples{-3, 0, 3, 4, 32767, 32767, -32768, -32767}
        << Samples{-1, 3, 32767, -32767};
    QTest::newRow("mono duplicated") << Samples{5, -7} << Samples{} << Samples{5, 5, -7, -7} << Samples{5, -7};
}

void TestUserWavePcm::interleaveAndMix()
{
    QFETCH(Samples, left);
    QFETCH(Samples, right);
    QFETCH(Samples, interleaved);
    QFETCH(Samples, mono);
    const QByteArray frames = interleaveStereo({pcm16Data(left), pcm16Data(right)});
    QCOMPARE(pcm16Samples(frames), interleaved);
    // The flag says whether there was a right channel, so a mono wave makes the trip through
    // stereo frames and comes back as it was.
    QCOMPARE(pcm16Samples(stereoToMono(frames, !right.isEmpty())), mono);
}

// Three bytes are one and a half samples. Channels of 4 and 6 bytes are whole samples each, but
// the third frame would have no left one. Such input gives an empty array and not a shortened
// wave.
void TestUserWavePcm::interleaveRefusesBrokenChannels_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::newRow("odd left") << QByteArray(3, '\1') << QByteArray();
    QTest::newRow("odd stereo") << QByteArray(3, '\1') << QByteArray(3, '\1');
    QTest::newRow("unequal") << QByteArray(4, '\1') << QByteArray(6, '\1');
}

void TestUserWavePcm::interleaveRefusesBrokenChannels()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QVERIFY(interleaveStereo({left, right}).isEmpty());
}

void TestUserWavePcm::truncateToLimitKeepsTheLimit_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("frames");
    QTest::newRow("21409 Hz") << 21409 << 411000;
    QTest::newRow("42819 Hz") << 42819 << 821019;
    QTest::newRow("44100 Hz") << 44100 << 845551;
}

// The wave is three frames longer than the limit for its rate, so a cut that is off by even one
// frame fails the size check.
void TestUserWavePcm::truncateToLimitKeepsTheLimit()
{
    QFETCH(int, rate);
    QFETCH(int, frames);
    Samples samples(frames + 3);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = qint16(i);
    const QByteArray wav = monoWav16(rate, samples);
    UserWaveConverter converter;
    const QByteArray data = converter.truncateWaveToLimit(wav, rate, true);
    QCOMPARE(converter.lastConvertError(), 0);
    // A mono frame of 16 bits is two bytes.
    QCOMPARE(data.size(), qsizetype(frames) * 2);
    QCOMPARE(data, pcm16Data(samples).left(frames * 2));
    // The whole file: a canonical header in front.
    const QByteArray file = converter.truncateWaveToLimit(wav, rate, false);
    // The size in the new header has to be that of the shortened data, not that of the input.
    QCOMPARE(file, makeWavHeader(quint32(frames * 2), rate, 16, 1) + data);
}

void TestUserWavePcm::nothingToDoReturnsTheInput()
{
    // A smpl chunk stays: the input itself comes back.
    const QByteArray data = pcm16Data({1, 2, 3, 4});
    const QByteArray wav = wavchunks::riff(wavchunks::fmtChunk(wavchunks::pcm(1, 21409, 16)) + wavchunks::chunk("data", data)
                                           + wavchunks::chunk("smpl", wavchunks::smplBody(60, {{0, 3}})));
    UserWaveConverter converter;
    // Four frames are below the limit of 10, so there is nothing to cut. A rebuilt file would have
    // lost the smpl chunk, which is how the comparison tells it from the input.
    QCOMPARE(converter.truncateWave(wav, 10, false), wav);
    QCOMPARE(converter.lastConvertError(), 0);
    // When the samples alone are asked for, the other chunks are left out even though no
    // conversion took place.
    QCOMPARE(converter.truncateWave(wav, 10, true), data);
    QCOMPARE(converter.waveSamplingRate(wav, 21409, true), data);
    QCOMPARE(converter.waveBitDepth(wav, 16, false), wav);
    QCOMPARE(converter.lastConvertError(), 0);
}

void TestUserWavePcm::invalidInputGivesDataFormatError()
{
    UserWaveConverter converter;
    // Empty input is refused in the same way as bytes that are no WAV file. The result is an empty
    // array in both cases, so the code is what tells the reason.
    for (const QByteArray &wav : {QByteArray("not a wave file at all"), QByteArray()}) {
        QVERIFY(converter.rewriteWaveHeader(wav).isEmpty());
        QCOMPARE(converter.lastConvertError(), int(comm::CommandErrorCode::DataFormatError));
        QVERIFY(converter.waveMonoToStereo(wav, true).isEmpty());
        QCOMPARE(converter.lastConvertError(), int(comm::CommandErrorCode::DataFormatError));
    }
    // A depth the converter does not take.
    QVERIFY(converter.waveBitDepth(monoWav16(21409, {1, 2}), 12, true).isEmpty());
    QCOMPARE(converter.lastConvertError(), int(comm::CommandErrorCode::DataFormatError));
}

void TestUserWavePcm::dataOnlyKeepsThePadByte()
{
    // Three 8-bit samples after a LIST chunk: the rewritten file has a zero pad byte.
    const QByteArray wav = wavchunks::riff(wavchunks::fmtChunk(wavchunks::pcm(1, 21409, 8))
                                           + wavchunks::chunk("LIST", QByteArray("INFOabcd"))
                                           + wavchunks::chunk("data", QByteArray("\x10\x20\x30", 3)));
    UserWaveConverter converter;
    // The header counts 3 bytes while 4 follow it, because RIFF pads an odd chunk to an even
    // length and leaves the pad out of the size. The length 4 is spelled out so that the zero at
    // the end of the literal is kept.
    QCOMPARE(converter.rewriteWaveHeader(wav), makeWavHeader(3, 21409, 8, 1) + QByteArray("\x10\x20\x30\0", 4));
    // The samples alone carry the pad byte too, so for 8-bit data the size of this result can be
    // one more than the number of samples.
    QCOMPARE(converter.convertWave(UserWaveConverter::RewriteHeader, wav, 0, true), QByteArray("\x10\x20\x30\0", 4));
    QCOMPARE(converter.lastConvertError(), 0);
    // Widened to 16 bits, the same samples as whole frames.
    QCOMPARE(converter.waveBitDepth(wav, 16, true).size(), 6);
}

// The header rewrite and the truncation run in memory: each gives the file
// the wave converter writes for the same input.
void TestUserWavePcm::inMemoryStepsMatchTheFileSteps_data()
{
    QTest::addColumn<QByteArray>("wav");
    QTest::addColumn<int>("operation");
    // The count matters to the truncate rows; the file step for the rewrite takes none.
    QTest::addColumn<int>("frames");
    const QByteArray odd8 = wavchunks::canonical(QByteArray("\x10\x20\x30", 3), wavchunks::pcm(1, 21409, 8));
    const QByteArray five8 = wavchunks::canonical(QByteArray("\x10\x20\x30\x40\x50", 5), wavchunks::pcm(1, 21409, 8));
    const QByteArray afterList = wavchunks::riff(wavchunks::fmtChunk(wavchunks::pcm(1, 21409, 8))
                                                 + wavchunks::chunk("LIST", QByteArray("INFOabcd"))
                                                 + wavchunks::chunk("data", QByteArray("\x10\x20\x30\x40\x50", 5)));
    // 20 samples in two channels are 10 frames, so the row with 10 asks for the full length and
    // the row with 7 for a real cut.
    const QByteArray stereo = wavchunks::canonical(pcm16Data(Samples(20, 3)), wavchunks::pcm(2, 44100, 16));
    const int rewrite = UserWaveConverter::RewriteHeader;
    const int truncate = UserWaveConverter::Truncate;
    QTest::newRow("rewrite, canonical, odd") << odd8 << rewrite << 0;
    QTest::newRow("rewrite, after a LIST chunk") << afterList << rewrite << 0;
    QTest::newRow("truncate, odd, pad from the input") << five8 << truncate << 3;
    QTest::newRow("truncate, after a LIST chunk") << afterList << truncate << 4;
    QTest::newRow("truncate to every frame") << stereo << truncate << 10;
    QTest::newRow("truncate to fewer frames") << stereo << truncate << 7;
}

// The expected bytes are not written out by hand: whatever WaveConverter makes of the same input
// is the reference, down to the pad byte after an odd number of 8-bit samples. A change to either
// side has to be matched by the other.
void TestUserWavePcm::inMemoryStepsMatchTheFileSteps()
{
    QFETCH(QByteArray, wav);
    QFETCH(int, operation);
    QFETCH(int, frames);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile in(dir.filePath(QStringLiteral("in.wav")));
    QVERIFY(in.open(QIODevice::WriteOnly));
    QCOMPARE(in.write(wav), wav.size());
    // Closing flushes the buffered bytes, which must be on disk before the converter opens the
    // file by its name.
    in.close();
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    WaveConverter fileSteps;
    const WaveConverter::Result result = operation == UserWaveConverter::Truncate
        ? fileSteps.truncate(in.fileName(), out, quint32(frames))
        : fileSteps.rewriteHeader(in.fileName(), out);
    QByteArray expected;
    // With nothing to do there is no output to read, and the in-memory step is expected to return
    // its input.
    if (result == WaveConverter::NothingToDo) {
        expected = wav;
    } else if (result == WaveConverter::Done) {
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        expected = written.readAll();
    }
    // A file step that failed leaves this empty. Without the check, an in-memory step that failed
    // as well would compare equal and pass.
    QVERIFY(!expected.isEmpty());
    UserWaveConverter converter;
    QCOMPARE(converter.convertWave(operation, wav, frames, false), expected);
}

void TestUserWavePcm::unknownOperationChangesNothing()
{
    UserWaveConverter converter;
    // Sets an error code first, so that the last check can tell whether the unknown numbers
    // cleared it. They return an empty array and the code still reads as the format error, not as
    // 0.
    QVERIFY(converter.rewriteWaveHeader(QByteArray("junk")).isEmpty());
    for (int operation : {-1, 5, 99})
        QVERIFY(converter.convertWave(operation, monoWav16(21409, {1, 2}), 0, false).isEmpty());
    QCOMPARE(converter.lastConvertError(), int(comm::CommandErrorCode::DataFormatError));
}

void TestUserWavePcm::workFileFailureIsCaught_data()
{
    QTest::addColumn<int>("failure");
    // A full disk while the input is written, while the output is sized, and
    // a temporary folder that takes no files.
    QTest::newRow("input not written") << 0;
    QTest::newRow("output not sized") << 1;
    QTest::newRow("unwritable temporary folder") << 2;
}

void TestUserWavePcm::workFileFailureIsCaught()
{
    QFETCH(int, failure);
    // 20000 samples are 40000 bytes plus the header. That is over the limit of 16 KB in the first
    // row and under the 60 KB of the second, where the 80000 bytes of stereo do not fit.
    const QByteArray wav = monoWav16(21409, Samples(20000, 7));
    UserWaveConverter converter;
    // Starts with content so that the empty result checked below must come from the conversion.
    QByteArray result("untouched");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        // A row sets up either the limit or the folder with its path override, hence the pointers.
        // They are destroyed in reverse order at the end of the block, the path override before
        // the folder, and the conversion that must succeed again runs only after that.
        std::unique_ptr<FileSizeLimit> limit;
        std::unique_ptr<UnwritableFolder> folder;
        std::unique_ptr<TempPathOverride> temp;
        if (failure == 2) {
            const QString locked = dir.filePath(QStringLiteral("locked"));
            // The folder has to exist before it can be locked.
            QVERIFY(QDir().mkpath(locked));
            folder = std::make_unique<UnwritableFolder>(locked);
            // If the folder still took files, the conversion would succeed and the row would test
            // nothing.
            QVERIFY(!folder->isWritable());
            temp = std::make_unique<TempPathOverride>(locked);
        } else {
            // The input (about 40 KB) fits, its stereo twice the size does not.
            limit = std::make_unique<FileSizeLimit>(failure == 0 ? 16 * 1024 : 60 * 1024);
            // Without an active limit no write would fail, so the row is skipped and not counted
            // as an error.
            if (!limit->isActive())
                QSKIP("the file size limit cannot be set");
        }
        // The restrictions hold during this one call, and the checks wait until they are lifted.
        result = converter.waveMonoToStereo(wav, true);
    }
    QVERIFY(result.isEmpty());
    // All three causes end in the same write error, so the code does not tell whether the input,
    // the output or the folder was at fault.
    QCOMPARE(converter.lastConvertError(), int(comm::CommandErrorCode::FileWriteError));
    // Afterwards the same step succeeds again.
    QCOMPARE(converter.waveMonoToStereo(wav, true).size(), 80000);
    // The success must also clear the write error left by the failed call.
    QCOMPARE(converter.lastConvertError(), 0);
}

QTEST_GUILESS_MAIN(TestUserWavePcm)
#include "tst_userwavepcm.moc"
