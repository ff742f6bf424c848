/*
 * Checks the WAV header reader, the header builder and the card's format rules in wavfile.h. The
 * reader's cases are files assembled byte by byte, in which one detail is broken while the fields
 * around it still agree, so that the expected refusal has a single cause. Results are plain
 * numbers: 0 for a file that was read, 1 for a refused one and 2 for one that cannot be opened.
 * The builder is compared with fixed bytes, read back by the reader and finally judged by other
 * programs. init() gives each row an empty folder.
 */
#include "testfiles.h"
#include "wavchunks.h"
#include "wavjudges.h"
#include "wavfile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman::audio;
using namespace wavchunks;
using kez::dman::file::WaveHeaderInfo;

using Loops = QList<QPair<qint32, qint32>>;
// Lets a WavInfo travel in a data column, which cardRules_data() needs.
Q_DECLARE_METATYPE(WavInfo)

namespace {

// Callers that want just the result pass no `info`, and a local one takes the facts. The buffer is
// handed over unopened, so opening it is left to readWavInfo().
int readBytesAsWav(const QByteArray &bytes, WavInfo *info = nullptr)
{
    WavInfo local;
    QBuffer buffer;
    buffer.setData(bytes);
    return readWavInfo(info ? *info : local, buffer);
}

QByteArray fromHex(const char *hex)
{
    // The spaces are there to keep the expected bytes legible and are removed before decoding.
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

WaveHeaderInfo withLoops(const Loops &loops, quint8 unityNote = 65)
{
    WaveHeaderInfo sampler;
    // Set even for an empty list, so a caller without loops has to clear it again, as
    // builtHeaderReadsBack() does.
    sampler.hasLoops = true;
    sampler.unityNote = unityNote;
    sampler.loops = loops;
    return sampler;
}

WavInfo cardInfo(quint16 bits, quint16 channels, qint32 rate, quint32 seconds)
{
    WavInfo info;
    info.bitsPerSample = bits;
    info.channels = channels;
    // A sample takes whole bytes, so the bits are rounded up: 12 bits need 2 bytes, and 16-bit
    // stereo gives a block align of 4.
    info.blockAlign = quint16(channels * ((bits + 7) / 8));
    info.samplingRate = rate;
    // Multiplied in 64 bits before narrowing. The longest row, 6000 s at 176400 bytes a second,
    // gives 1058400000 and fits in 32 bits.
    info.dataSize = quint32(quint64(seconds) * quint32(rate) * info.blockAlign);
    return info;
}

} // namespace

class TestWavFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void readerResults_data();
    void readerResults();
    void extensibleResults_data();
    void extensibleResults();
    void canonicalFacts_data();
    void canonicalFacts();
    void extensibleFacts_data();
    void extensibleFacts();
    void padlessOddData();
    void samplerLoops();
    void damagedSamplerReadsNoLoop_data();
    void damagedSamplerReadsNoLoop();
    void missingFile();
    void samplerResetOnRead();

    void builderBytes();
    void builderWithLoop();
    void riffHeader();
    void builderFormatFields_data();
    void builderFormatFields();
    void builtHeaderReadsBack_data();
    void builtHeaderReadsBack();

    void cardRules_data();
    void cardRules();
    void converterResults();

    void judgesReadBuiltFiles();

private:
    void compareReadResult();
    QString writeFile(const QString &name, const QByteArray &bytes);
    // Replaced by init(), which also deletes the previous row's folder, so file names can be
    // reused between rows.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestWavFile::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

QString TestWavFile::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    writeBytes(path, bytes);
    return path;
}

void TestWavFile::readerResults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("result");

    const QByteArray data(8, 'd');
    // The byte rate is changed along with the field under test, so that rate times block align
    // still equals it: 44100 * 0 = 0 here, 0 * 4 and -1 * 4 below. Otherwise the byte rate check
    // could refuse the file and hide a missing check of the field itself.
    Format badAlign;
    badAlign.blockAlign = 0;
    badAlign.byteRate = 0;
    Format zeroRate;
    zeroRate.rate = 0;
    zeroRate.byteRate = 0;
    Format negativeRate;
    negativeRate.rate = -1;
    negativeRate.byteRate = -4;
    Format zeroBits;
    zeroBits.bits = 0;
    // The opposite case: the other fields are valid, and the byte rate is half of 44100 * 4.
    Format wrongByteRate;
    wrongByteRate.byteRate = 44100 * 2;
    Format extensible;
    extensible.tag = 0xFFFE;
    // Holds zero channels, whatever the variable's name suggests.
    Format mono;
    mono.channels = 0;

    QTest::newRow("canonical") << canonical(data) << 0;
    QTest::newRow("fmt 18, extension 0") << riff(chunk("fmt ", fmtBody(Format()) + le16(0)) + chunk("data", data)) << 0;
    // The chunk announces two extension bytes but ends before them, so it is refused. The next row
    // has the two bytes and is accepted.
    QTest::newRow("fmt 18, extension 2") << riff(chunk("fmt ", fmtBody(Format()) + le16(2)) + chunk("data", data)) << 1;
    QTest::newRow("fmt 20, extension 2") << riff(chunk("fmt ", fmtBody(Format()) + le16(2) + "xx") + chunk("data", data))
                                         << 0;
    // Two bytes short of the smallest fmt chunk, which leaves out the bits per sample.
    QTest::newRow("fmt of 14 bytes") << riff(chunk("fmt ", fmtBody(Format()).left(14)) + chunk("data", data)) << 1;
    QTest::newRow("extensible tag, no extension") << canonical(data, extensible) << 1;
    QTest::newRow("float tag") << canonical(data, Format{3, 2, 44100, 32, 8, 44100 * 8}) << 1;
    QTest::newRow("no channels") << canonical(data, mono) << 1;
    QTest::newRow("LIST before data") << riff(fmtChunk() + chunk("LIST", "INFOabc") + chunk("data", data)) << 0;
    QTest::newRow("LIST after data") << riff(fmtChunk() + chunk("data", data) + chunk("LIST", "INFOabc")) << 0;
    // The order of the chunks is free, so the reader cannot judge the data before it has seen the
    // whole list.
    QTest::newRow("data before fmt") << riff(chunk("data", data) + fmtChunk()) << 0;
    QTest::newRow("no data") << riff(fmtChunk() + chunk("LIST", "INFO")) << 1;
    QTest::newRow("no fmt") << riff(chunk("data", data)) << 1;
    // The parts are "WAVE", the fmt chunk and the data chunk with its header; the 1 makes the RIFF
    // size reach one byte past the end of the file.
    QTest::newRow("RIFF size beyond the file") << riffWithSize(4 + 24 + 16 + 1, fmtChunk() + chunk("data", data)) << 1;
    // Bytes after the end given by the RIFF size are ignored.
    QTest::newRow("trailing bytes") << canonical(data) + QByteArray(100, 'x') << 0;
    QTest::newRow("empty data") << canonical(QByteArray()) << 1;
    // The missing pad is forgiven if the RIFF size leaves it out as well. In the next row the size
    // counts it (8 + 5 + 1 = 14) and so points past the end of the file.
    QTest::newRow("odd data ending the file without its pad") << riff(fmtChunk() + rawChunk("data", 5, "abcde")) << 0;
    QTest::newRow("odd data without its pad, RIFF size with it")
        << riffWithSize(4 + 24 + 14, fmtChunk() + rawChunk("data", 5, "abcde")) << 1;
    QTest::newRow("odd data one byte short") << riff(fmtChunk() + rawChunk("data", 5, "abcd")) << 1;
    QTest::newRow("odd data with its pad") << canonical("abcde") << 0;
    QTest::newRow("truncated data") << riff(fmtChunk() + rawChunk("data", 100, data)) << 1;
    // The extra bytes make the file longer than its RIFF size of 100, so the negative chunk size
    // is what remains to refuse.
    QTest::newRow("negative data size") << riffWithSize(100, fmtChunk() + rawChunk("data", -2, data) + QByteArray(80, 'x'))
                                        << 1;
    // A step of 8 header bytes plus -8 would lead back to the same chunk, so a reader that
    // followed it would loop forever. The result is 0 because the format and the data were found
    // before it.
    QTest::newRow("negative LIST size after data")
        << riffWithSize(200, fmtChunk() + chunk("data", data) + rawChunk("LIST", -8, QByteArray(150, 'x'))) << 0;
    // Here the bad chunk stands before the data, which is therefore not found, and the file is
    // refused.
    QTest::newRow("short LIST before data") << riffWithSize(60, fmtChunk() + rawChunk("LIST", 1000, QByteArray(40, 'x')))
                                            << 1;
    QTest::newRow("block align 0") << canonical(data, badAlign) << 1;
    QTest::newRow("rate 0") << canonical(data, zeroRate) << 1;
    QTest::newRow("rate -1") << canonical(data, negativeRate) << 1;
    QTest::newRow("0 bits") << canonical(data, zeroBits) << 1;
    QTest::newRow("byte rate mismatch") << canonical(data, wrongByteRate) << 1;
    QTest::newRow("not RIFF") << "RIFX" + canonical(data).mid(4) << 1;
    QTest::newRow("not WAVE") << canonical(data).replace("WAVE", "AVI ") << 1;
    // As a signed number this size is negative, so it tests the sign as well as the range.
    QTest::newRow("RIFF size above 2^31") << riffWithSize(qint32(0x80000010u), fmtChunk() + chunk("data", data)) << 1;
    QTest::newRow("empty file") << QByteArray() << 1;
    // 14 bytes are "WAVE" and the first 10 bytes of the fmt chunk, 8 of them its header, while the
    // chunk claims 16 bytes of content.
    QTest::newRow("cut inside fmt") << riffWithSize(14, fmtChunk().left(18)) << 1;
}

// Extensible headers: integer PCM of whole samples is read, anything else
// and every damaged header is refused.
void TestWavFile::extensibleResults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("result");

    // 48 bytes hold a whole number of frames in each format used here, from 1 byte up to 12 for
    // six channels of 16 bits.
    const QByteArray data(48, 'd');
    const Format stereo24 = extensible(2, 44100, 24);
    const auto withFmt = [&data](const QByteArray &fmtBody) { return riff(chunk("fmt ", fmtBody) + chunk("data", data)); };
    // The byte rate follows the larger block align, so the one contradiction left is a frame of 8
    // bytes for two 3-byte samples.
    Format alignTooLarge = stereo24;
    alignTooLarge.blockAlign = 8;
    alignTooLarge.byteRate = 44100 * 8;
    // 12 bits in 2-byte samples, again with matching sizes. The valid bits are 12 too, so the
    // refusal concerns the sample width, not a difference between the two.
    Format container12 = extensible(2, 44100, 12);
    container12.blockAlign = 4;
    container12.byteRate = 44100 * 4;

    QTest::newRow("8-bit mono") << extensibleFile(data, extensible(1, 22050, 8), 4) << 0;
    QTest::newRow("16-bit stereo") << extensibleFile(data, extensible(2, 44100, 16)) << 0;
    QTest::newRow("24-bit stereo") << extensibleFile(data, stereo24) << 0;
    QTest::newRow("32-bit stereo") << extensibleFile(data, extensible(2, 96000, 32)) << 0;
    QTest::newRow("16-bit, 6 channels") << extensibleFile(data, extensible(6, 48000, 16), 0x3F) << 0;
    // The speaker mask is not compared with the channel count: six speakers for two channels and
    // no speakers at all are both read.
    QTest::newRow("mask of 6 channels on 2") << extensibleFile(data, stereo24, 0x3F) << 0;
    QTest::newRow("no mask") << extensibleFile(data, stereo24, 0) << 0;
    // An extension longer than the standard 22 bytes is accepted as long as the bytes are there.
    QTest::newRow("extra extension bytes") << withFmt(extensibleFmtBody(stereo24, 24, 3, PcmSubFormat, "xy")) << 0;
    QTest::newRow("floats") << withFmt(extensibleFmtBody(extensible(2, 44100, 32), 32, 3, FloatSubFormat)) << 1;
    QTest::newRow("A-law") << withFmt(extensibleFmtBody(extensible(1, 8000, 8), 8, 4, ALawSubFormat)) << 1;
    QTest::newRow("mu-law") << withFmt(extensibleFmtBody(extensible(1, 8000, 8), 8, 4, MuLawSubFormat)) << 1;
    QTest::newRow("other sub-format") << withFmt(extensibleFmtBody(stereo24, 24, 3, 0x1234)) << 1;
    // The two leading bytes of the sub-format still say PCM, so a reader that looked at those
    // alone would accept it.
    QByteArray brokenTail = extensibleFmtBody(stereo24, 24);
    brokenTail[brokenTail.size() - 1] = 'x';
    QTest::newRow("sub-format with another tail") << withFmt(brokenTail) << 1;
    // The valid bits must equal the sample width; fewer, more and zero are refused in these three
    // rows.
    QTest::newRow("20 valid bits in 24") << withFmt(extensibleFmtBody(stereo24, 20)) << 1;
    QTest::newRow("32 valid bits in 24") << withFmt(extensibleFmtBody(stereo24, 32)) << 1;
    QTest::newRow("no valid bits") << withFmt(extensibleFmtBody(stereo24, 0)) << 1;
    QTest::newRow("12-bit container") << withFmt(extensibleFmtBody(container12, 12)) << 1;
    QTest::newRow("frame larger than its samples") << withFmt(extensibleFmtBody(alignTooLarge, 24)) << 1;
    // Offset 16 holds the extension's size. 20 is less than the 22 bytes that the mask, valid bits
    // and sub-format need, and the chunk is cut to match. In the row after it the size claims 30
    // bytes where 22 exist.
    QTest::newRow("extension of 20 bytes") << withFmt(extensibleFmtBody(stereo24, 24).left(18 + 20).replace(16, 2, le16(20)))
                                           << 1;
    QTest::newRow("extension size beyond the chunk")
        << withFmt(extensibleFmtBody(stereo24, 24).replace(16, 2, le16(30))) << 1;
    // The chunk claims 40 bytes but the file ends after 30, and after 19 in the next row, so a
    // read in the middle of a field comes up short.
    QTest::newRow("chunk cut inside the sub-format")
        << riff(rawChunk("fmt ", 40, extensibleFmtBody(stereo24, 24).left(30))) << 1;
    QTest::newRow("chunk cut inside the valid bits")
        << riff(rawChunk("fmt ", 40, extensibleFmtBody(stereo24, 24).left(19))) << 1;
    QTest::newRow("chunk size past the file")
        << riffWithSize(4 + 8 + 40, rawChunk("fmt ", 0x7FFFFFF0, extensibleFmtBody(stereo24, 24))) << 1;
}

void TestWavFile::extensibleResults()
{
    compareReadResult();
}

void TestWavFile::readerResults()
{
    compareReadResult();
}

// Reads the row's file from memory and from disk.
void TestWavFile::compareReadResult()
{
    // QFETCH looks up the current row, so it works in this shared helper for both tests. A failed
    // QCOMPARE returns from the helper and still marks the test as failed.
    QFETCH(QByteArray, file);
    QFETCH(int, result);
    QCOMPARE(readBytesAsWav(file), result);
    WavInfo info;
    QCOMPARE(readWavInfo(info, writeFile("a.wav", file)), result);
}

void TestWavFile::canonicalFacts_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("dataEnd");
    // Both rows end at 49: six bytes from 44 reach 49, and five bytes reach 48 with the pad byte
    // after them at 49.
    QTest::newRow("even") << QByteArray(6, 'd') << 49;
    QTest::newRow("odd") << QByteArray(5, 'd') << 49;
}

void TestWavFile::canonicalFacts()
{
    QFETCH(QByteArray, data);
    QFETCH(int, dataEnd);
    WavInfo info;
    QCOMPARE(readBytesAsWav(canonical(data, pcm(1, 22050, 8)), &info), 0);
    QCOMPARE(info.dataSize, quint32(data.size()));
    QCOMPARE(info.dataStart, 44);
    // The fmt chunk's content begins after the 12-byte RIFF header and the chunk's own 8-byte
    // header. With 16 bytes of content and the data header, the samples start at 44.
    QCOMPARE(info.fmtPosition, 20);
    QCOMPARE(info.dataEnd, dataEnd);
    QCOMPARE(info.samplingRate, 22050);
    QCOMPARE(info.bitsPerSample, quint16(8));
    QCOMPARE(info.blockAlign, quint16(1));
    QCOMPARE(info.channels, quint16(1));
    QVERIFY(!info.sampler.hasLoops);
}

void TestWavFile::extensibleFacts_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::newRow("8-bit mono") << 1 << 8;
    QTest::newRow("24-bit stereo") << 2 << 24;
    QTest::newRow("32-bit stereo") << 2 << 32;
    QTest::newRow("16-bit, 6 channels") << 6 << 16;
}

// The same facts as the plain header gives, and the tag that tells them apart.
void TestWavFile::extensibleFacts()
{
    QFETCH(int, channels);
    QFETCH(int, bits);
    // Six frames in each format, for example 2 * 24 / 8 * 6 = 36 bytes. The sizes are even, so no
    // pad byte enters the check of dataEnd.
    const QByteArray data(channels * bits / 8 * 6, 'd');
    const Format format = extensible(quint16(channels), 48000, quint16(bits));
    WavInfo info;
    QCOMPARE(readBytesAsWav(extensibleFile(data, format, 0x3F), &info), 0);
    WavInfo plain;
    QCOMPARE(readBytesAsWav(canonical(data, pcm(quint16(channels), 48000, quint16(bits))), &plain), 0);
    QCOMPARE(info.formatTag, quint16(0xFFFE));
    QCOMPARE(plain.formatTag, quint16(1));
    QCOMPARE(info.fmtPosition, 20);
    // The parts are the RIFF header, the fmt chunk of 8 + 40 bytes, 12 bytes between it and the
    // data chunk, and the data header: 80 in total.
    QCOMPARE(info.dataStart, 12 + 48 + 12 + 8);
    QCOMPARE(info.dataEnd, info.dataStart + data.size() - 1);
    QCOMPARE(info.dataSize, plain.dataSize);
    QCOMPARE(info.samplingRate, plain.samplingRate);
    QCOMPARE(info.channels, plain.channels);
    QCOMPARE(info.bitsPerSample, plain.bitsPerSample);
    QCOMPARE(info.blockAlign, plain.blockAlign);
    // The builder ignores the source's tag and writes a plain header for both, so a file with an
    // extensible header can be rewritten as a canonical one.
    QCOMPARE(makeWavHeader(info), makeWavHeader(plain));
}

// Odd data that ends the file without its pad byte ends at its last sample
// byte; with the pad byte present the pad counts.
void TestWavFile::padlessOddData()
{
    WavInfo info;
    const QByteArray padless = riff(fmtChunk(pcm(1, 8000, 8)) + rawChunk("data", 5, "abcde"));
    QCOMPARE(readBytesAsWav(padless, &info), 0);
    QCOMPARE(info.dataSize, 5u);
    QCOMPARE(info.dataStart, 44);
    // Five bytes from offset 44 end at 48, the last byte of the file. A reader that added the pad
    // blindly would give 49, which is outside it.
    QCOMPARE(info.dataEnd, 48);
    QCOMPARE(info.dataEnd, padless.size() - 1);
    QCOMPARE(readBytesAsWav(canonical("abcde", pcm(1, 8000, 8)), &info), 0);
    QCOMPARE(info.dataEnd, 49);
}

void TestWavFile::samplerLoops()
{
    const QByteArray smpl = chunk("smpl", smplBody(0x1234, {{10, 20}, {-5, 7}}));
    WavInfo info;
    QCOMPARE(readBytesAsWav(riff(fmtChunk() + smpl + chunk("data", "abcd")), &info), 0);
    QVERIFY(info.sampler.hasLoops);
    // The note is stored in 32 bits, but only the lowest byte is kept: 0x1234 becomes 0x34. Loop
    // points are signed, so -5 comes back unchanged.
    QCOMPARE(info.sampler.unityNote, quint8(0x34));
    QCOMPARE(info.sampler.loops, (Loops{{10, 20}, {-5, 7}}));
    // The sampler chunk stands before the data and takes 8 + 36 + 2 * 24 bytes, so the samples
    // start at 136 and not at 44.
    QCOMPARE(info.dataStart, 12 + 24 + 8 + 36 + 48 + 8);

    // Sampler data after the loops is skipped; the chunk after it is read.
    const QByteArray withData = chunk("smpl", smplBody(60, {{1, 2}}, -2, 6) + "sdsdsd");
    // The 6 announces the six bytes of "sdsdsd" that follow the loop. If they were not skipped,
    // the data chunk would be looked for inside them.
    QCOMPARE(readBytesAsWav(riff(fmtChunk() + withData + chunk("data", "abcd")), &info), 0);
    QCOMPARE(info.sampler.loops, (Loops{{1, 2}}));

    // Odd data followed by more chunks keeps its pad byte.
    QCOMPARE(readBytesAsWav(riff(fmtChunk(pcm(1, 8000, 8)) + chunk("data", "abc") + smpl), &info), 0);
    // Three bytes from 44 end at 46, and the pad makes it 47. The sampler chunk begins right after
    // that, so it can be read only if the pad is counted.
    QCOMPARE(info.dataEnd, 44 + 3);
    QCOMPARE(info.sampler.loops, (Loops{{10, 20}, {-5, 7}}));
}

void TestWavFile::damagedSamplerReadsNoLoop_data()
{
    QTest::addColumn<QByteArray>("smpl");
    const Loops two{{1, 2}, {3, 4}};
    // 36 + 24 * count + 72 wraps to the chunk's size in 32 bits.
    QTest::newRow("count 0x7FFFFFFF") << chunk("smpl", smplBody(60, two, 0x7FFFFFFF, 72));
    // As a signed count this gives 36 - 24 + 72 = 84, the same as the real size of 36 + 2 * 24, so
    // comparing the sum alone does not catch it.
    QTest::newRow("count -1") << chunk("smpl", smplBody(60, two, -1, 72));
    QTest::newRow("huge sampler data") << chunk("smpl", smplBody(60, two, 2, 0x7FFFFFF0));
    // Again the sum fits: 36 + 3 * 24 - 24 = 84. The negative part has to be refused by itself.
    QTest::newRow("negative sampler data") << chunk("smpl", smplBody(60, two, 3, -24));
    // Three loops need 108 bytes, and the chunk has 84.
    QTest::newRow("count too large") << chunk("smpl", smplBody(60, two, 3));
    QTest::newRow("chunk past the end") << rawChunk("smpl", 36 + 48, smplBody(60, two).left(60));
}

void TestWavFile::damagedSamplerReadsNoLoop()
{
    QFETCH(QByteArray, smpl);
    WavInfo info;
    // Filled beforehand, so the empty list below shows that a failed read clears old loops too.
    info.sampler = withLoops({{7, 8}});
    // The sampler comes after complete format and data chunks, and its damage still makes the file
    // unreadable.
    const QByteArray file = riff(fmtChunk() + chunk("data", "abcd") + smpl);
    QCOMPARE(readBytesAsWav(file, &info), 1);
    QVERIFY(info.sampler.loops.isEmpty());
    QVERIFY(!info.sampler.hasLoops);
}

void TestWavFile::missingFile()
{
    WavInfo info;
    QCOMPARE(readWavInfo(info, m_dir->filePath("missing.wav")), 2);
    // Result 2 stays apart from 1, so the user can be told that the file could not be opened and
    // not that it is invalid.
    QCOMPARE(toWaveConverterResult(readWavInfo(info, m_dir->filePath("missing.wav"))), WaveConverter::CannotOpenInput);
}

void TestWavFile::samplerResetOnRead()
{
    // The object starts with values that differ from the defaults. A file without a sampler chunk
    // must bring back note 65, fraction 0 and no loops, or one file's loops would leak into the
    // next when the object is reused.
    WavInfo info;
    info.sampler = withLoops({{1, 2}}, 40);
    info.sampler.pitchFraction = 99;
    QCOMPARE(readWavInfo(info, writeFile("plain.wav", canonical("abcd"))), 0);
    QCOMPARE(info.sampler.unityNote, quint8(65));
    QCOMPARE(info.sampler.pitchFraction, 0);
    QVERIFY(info.sampler.loops.isEmpty());
    QVERIFY(!info.sampler.hasLoops);
}

void TestWavFile::builderBytes()
{
    // The RIFF size 0x28 is 40, the 44 header bytes and 4 data bytes less the first 8. The byte
    // rate 0x0002B110 is 176400.
    QCOMPARE(makeWavHeader(4, 44100, 16, 2),
             fromHex("52 49 46 46 28 00 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 02 00 44 AC 00 00 10 B1 02 00 "
                     "04 00 10 00 64 61 74 61 04 00 00 00"));
}

void TestWavFile::builderWithLoop()
{
    const QByteArray header = makeWavHeader(4, 44100, 16, 2, withLoops({{0, 100}}));
    // The plain 44 bytes plus a sampler chunk of 8 + 36 + 24. With 4 data bytes the RIFF size is
    // 112 + 4 - 8 = 108, or 0x6C.
    QCOMPARE(header.size(), 112);
    QCOMPARE(header.mid(4, 4), le32(0x6C));
    QCOMPARE(header.mid(36, 8), fromHex("73 6D 70 6C 3C 00 00 00"));
    // The sampler's content starts at 44, so the note lies at 44 + 12, the loop count at 44 + 28
    // and the end of the first loop at 44 + 36 + 12 = 92.
    QCOMPARE(header.mid(56, 4), fromHex("41 00 00 00"));
    QCOMPARE(header.mid(72, 4), le32(1));
    QCOMPARE(header.mid(92, 4), fromHex("64 00 00 00"));
    QCOMPARE(header.mid(104, 8), QByteArray("data") + le32(4));
    // Apart from the RIFF size, the loop must not change anything up to the end of the fmt chunk.
    QCOMPARE(header.left(36), makeWavHeader(4, 44100, 16, 2).left(36).replace(4, 4, le32(0x6C)));
}

void TestWavFile::riffHeader()
{
    // The argument is the size of the whole file; the stored value leaves out the first 8 bytes,
    // so 44 becomes 36, or 0x24.
    QCOMPARE(makeRiffHeader(44), QByteArray("RIFF") + fromHex("24 00 00 00") + "WAVE");
}

void TestWavFile::builderFormatFields_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("byteRate");
    QTest::addColumn<int>("blockAlign");
    QTest::newRow("8-bit mono") << 8 << 1 << 22050 << 22050 << 1;
    QTest::newRow("24-bit stereo") << 24 << 2 << 48000 << 288000 << 6;
    // 12 bits are rounded up to 2 bytes, which makes 16000 bytes a second, while the bits field
    // itself still says 12.
    QTest::newRow("12-bit mono") << 12 << 1 << 8000 << 16000 << 2;
}

void TestWavFile::builderFormatFields()
{
    QFETCH(int, bits);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(int, byteRate);
    QFETCH(int, blockAlign);
    // The builder takes a data size of 0, although the reader refuses such a file, so this test
    // looks at the bytes directly.
    const QByteArray header = makeWavHeader(0, rate, quint16(bits), quint16(channels));
    QCOMPARE(header.mid(28, 4), le32(byteRate));
    QCOMPARE(header.mid(32, 2), le16(quint16(blockAlign)));
    QCOMPARE(header.mid(34, 2), le16(quint16(bits)));
}

void TestWavFile::builtHeaderReadsBack_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("dataSize");
    QTest::addColumn<Loops>("loops");
    QTest::newRow("16-bit stereo") << 16 << 2 << 400 << Loops();
    QTest::newRow("8-bit mono, odd") << 8 << 1 << 33 << Loops();
    QTest::newRow("24-bit stereo, loops") << 24 << 2 << 60 << Loops{{0, 5}, {2, 9}};
    QTest::newRow("16-bit mono, loop") << 16 << 1 << 2 << Loops{{0, 0}};
}

void TestWavFile::builtHeaderReadsBack()
{
    QFETCH(int, bits);
    QFETCH(int, channels);
    QFETCH(int, dataSize);
    QFETCH(Loops, loops);
    WaveHeaderInfo sampler = withLoops(loops, 72);
    // Overrides the true set by withLoops(), so that the rows without loops get a header without a
    // sampler chunk.
    sampler.hasLoops = !loops.isEmpty();
    sampler.pitchFraction = 12345;
    const QByteArray header = makeWavHeader(quint32(dataSize), 32000, quint16(bits), quint16(channels), sampler);
    WavInfo info;
    // The content is filled up to an even length: 33 bytes of data are followed by one pad byte,
    // while the header still says 33.
    QCOMPARE(readBytesAsWav(header + QByteArray(dataSize + dataSize % 2, 'x'), &info), 0);
    QCOMPARE(info.dataSize, quint32(dataSize));
    QCOMPARE(info.samplingRate, 32000);
    QCOMPARE(info.bitsPerSample, quint16(bits));
    QCOMPARE(info.channels, quint16(channels));
    QCOMPARE(info.dataStart, header.size());
    QCOMPARE(info.sampler.hasLoops, sampler.hasLoops);
    QCOMPARE(info.sampler.loops, loops);
    // Without loops the note and fraction given above have no place in the header and do not come
    // back.
    if (sampler.hasLoops) {
        QCOMPARE(info.sampler.unityNote, quint8(72));
        QCOMPARE(info.sampler.pitchFraction, 12345);
    }
    // Building from a WavInfo leaves the sampler out, so even the rows with loops compare equal to
    // a plain header.
    QCOMPARE(makeWavHeader(info), makeWavHeader(quint32(dataSize), 32000, quint16(bits), quint16(channels)));
}

void TestWavFile::cardRules_data()
{
    QTest::addColumn<WavInfo>("info");
    QTest::addColumn<int>("rateCode");
    QTest::addColumn<bool>("lengthValid");
    QTest::addColumn<bool>("cardFormat");

    WavInfo noAlign = cardInfo(16, 2, 44100, 10);
    noAlign.blockAlign = 0;
    WavInfo noRate = cardInfo(16, 2, 44100, 10);
    noRate.samplingRate = 0;
    WavInfo noBits = cardInfo(16, 2, 44100, 10);
    noBits.bitsPerSample = 0;

    // 5999 s is the longest length accepted; one second more makes the length invalid, and with it
    // the card format.
    QTest::newRow("44100 Hz, 5999 s") << cardInfo(16, 2, 44100, 5999) << 2 << true << true;
    QTest::newRow("44100 Hz, 6000 s") << cardInfo(16, 2, 44100, 6000) << 2 << false << false;
    QTest::newRow("42819 Hz") << cardInfo(16, 2, 42819, 60) << 1 << true << true;
    QTest::newRow("48000 Hz") << cardInfo(16, 2, 48000, 60) << -1 << true << false;
    // The rate code and the length do not depend on the sample width or the channels, so this row
    // and the mono one fail the card format alone.
    QTest::newRow("8-bit") << cardInfo(8, 2, 44100, 60) << 2 << true << false;
    QTest::newRow("mono") << cardInfo(16, 1, 44100, 60) << 2 << true << false;
    QTest::newRow("block align 0") << noAlign << -1 << false << false;
    QTest::newRow("rate 0") << noRate << -1 << false << false;
    QTest::newRow("0 bits") << noBits << -1 << true << false;
    WavInfo extensibleHeader = cardInfo(16, 2, 44100, 60);
    // The samples fit the card, but the tag does not, so such a file counts as one that needs a
    // new header.
    extensibleHeader.formatTag = 0xFFFE;
    QTest::newRow("extensible header") << extensibleHeader << 2 << true << false;
}

void TestWavFile::cardRules()
{
    QFETCH(WavInfo, info);
    QFETCH(int, rateCode);
    QFETCH(bool, lengthValid);
    QFETCH(bool, cardFormat);
    QCOMPARE(cardSamplingRateCode(info), rateCode);
    QCOMPARE(isCardWavFormat(info), cardFormat);
    // With 0 bits the length is not asked for, so that row's length column has no effect.
    if (info.bitsPerSample != 0)
        QCOMPARE(isCardWavLengthValid(info), lengthValid);
}

void TestWavFile::converterResults()
{
    QCOMPARE(toWaveConverterResult(0), WaveConverter::Done);
    QCOMPARE(toWaveConverterResult(1), WaveConverter::InvalidInput);
    QCOMPARE(toWaveConverterResult(2), WaveConverter::CannotOpenInput);
    // 9 is the number for a cancelled conversion, apart from the reader's own 0 to 2.
    QCOMPARE(toWaveConverterResult(9), WaveConverter::Cancelled);
}

void TestWavFile::judgesReadBuiltFiles()
{
    // An odd count, so that 8-bit mono (101 bytes) and 24-bit mono (303 bytes) have odd data and
    // need a pad byte.
    const int frames = 101;
    QStringList paths;
    QStringList expected;
    for (int bits : {8, 16, 24}) {
        for (int channels : {1, 2}) {
            for (bool loops : {false, true}) {
                const int dataSize = frames * channels * bits / 8;
                const WaveHeaderInfo sampler = loops ? withLoops({{0, 50}, {10, 20}}) : WaveHeaderInfo();
                // Room for the pad byte is added at the end and stays zero, because the loop below
                // stops at dataSize.
                QByteArray data(dataSize + dataSize % 2, '\0');
                for (int i = 0; i < dataSize; ++i)
                    data[i] = char(i * 7);
                const QByteArray header = makeWavHeader(quint32(dataSize), 22050, quint16(bits), quint16(channels), sampler);
                // The name carries all three loop variables, so the twelve files do not overwrite
                // each other. Paths and expected facts are appended in step and must keep the same
                // order.
                paths << writeFile(QStringLiteral("%1-%2-%3.wav").arg(bits).arg(channels).arg(loops), header + data);
                expected << wavjudges::facts(channels, bits / 8, 22050, frames);
                WavInfo info;
                QCOMPARE(readWavInfo(info, paths.last()), 0);
            }
        }
    }
    // The judges get the files in one call after the loops, so an outside program need not be
    // called from inside them.
    wavjudges::compareWithJudges(paths, expected);
}

QTEST_GUILESS_MAIN(TestWavFile)
#include "tst_wavfile.moc"
