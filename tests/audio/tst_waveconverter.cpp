/*
 * Exercises WaveConverter on small WAV files built in memory: changes of bit depth, channel count,
 * length, level, header and sampling rate. Each test writes its input to a fresh temporary folder,
 * runs the converter there, and compares the output's bytes or samples, or the returned or thrown
 * code, with expected values. Many successful outputs are also copied by judge() to a folder that
 * outlives the single test, together with the facts they should show. The last test slot hands
 * these copies to outside WAV readers, so it depends on the tests before it having run. Progress,
 * cancelling, suspending and failed writes are driven through signals, a worker thread and a file
 * size limit.
 */
#include "commanderrorcode.h"
#include "dither.h"
#include "filesizelimit.h"
#include "temppathoverride.h"
#include "wavchunks.h"
#include "waveconverter.h"
#include "wavjudges.h"
#include "wavsamples.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

using namespace kez::dman::audio;
using kez::dman::comm::CommandErrorCode::T;
using namespace wavsamples;

namespace {

// A WAV file of the given format around raw sample bytes.
QByteArray wavFile(int rate, int bits, int channels, const QByteArray &data)
{
    // The header gets the size without padding, while an odd data block is followed by one zero
    // byte, as RIFF chunks start on even offsets. Five data bytes give a size field of 5 and six
    // bytes after the header.
    return makeWavHeader(quint32(data.size()), rate, quint16(bits), quint16(channels))
        + data + QByteArray(data.size() % 2, '\0');
}

// Packs one signed sample as little-endian WAV bytes, lowest byte first. Values are centred on 0
// at all widths, so callers never deal with the unsigned 8-bit form themselves: -2 at 16 bits
// gives FE FF.
QByteArray sampleBytes(qint64 value, int bits)
{
    // 8-bit WAV samples are unsigned with silence at 128, so -128 is stored as 0x00, 0 as 0x80 and
    // 127 as 0xFF.
    const qint64 stored = bits == 8 ? value + 128 : value;
    QByteArray bytes;
    // Rounds up to whole bytes. The cast to unsigned keeps the two's complement bits, so the shift
    // yields the right low bytes for negative values too.
    for (int i = 0; i < (bits + 7) / 8; ++i)
        bytes.append(char(quint64(stored) >> (8 * i)));
    return bytes;
}

// The data chunk of a file the converter wrote; empty when it does not read.
QByteArray dataOf(const QString &path, WavInfo *info = nullptr)
{
    // Callers that don't need the header facts pass no info; the local then takes them, as the
    // data offset and size are needed in either case.
    WavInfo local;
    WavInfo &facts = info ? *info : local;
    if (readWavInfo(facts, path) != 0)
        return {};
    return readBytes(path).mid(facts.dataStart, int(facts.dataSize));
}

// Runs an operation; a thrown code comes back as 100 + code.
int catching(const std::function<int()> &operation)
{
    // Returned results and thrown codes share one int and stay apart by the offset: 107 is a
    // thrown code 7, while a plain 1 was returned. Exceptions of other types pass through.
    try {
        return operation();
    } catch (T code) {
        return 100 + int(code);
    }
}

} // namespace

// Receivers of the converter's progress, for connectProgress.
class ProgressReceiver : public QObject
{
    Q_OBJECT
public:
    // Set by each test to what should happen on a report. The slot stays fixed because
    // connectProgress takes a receiver and a SLOT() string, which a lambda can't provide.
    std::function<void(double)> onProgress;
public Q_SLOTS:
    void report(double fraction)
    {
        // Calling an empty std::function throws, so a receiver without a handler ignores the
        // report.
        if (onProgress)
            onProgress(fraction);
    }
};

// Stands for the view whose signals cancel and suspend a card command.
class ControlSource : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // The signals are connected by their SIGNAL() text, so a change of name or parameters here
    // must be repeated in cancelSourceStopsResampling; the compiler doesn't notice a mismatch.
    void cancelRequested();
    void suspendRequested(bool suspended);
};

class TestWaveConverter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void singleSamples_data();
    void singleSamples();
    void results_data();
    void results();
    void monoIsDoubled();
    void firstTwoOfFourChannels();
    void rewriteDropsOtherChunks();
    void oddTruncateTakesInputPad();
    void otherWritersGetThePlainHeader_data();
    void otherWritersGetThePlainHeader();
    void normalizeGains_data();
    void normalizeGains();
    void normalizeNothingToDo_data();
    void normalizeNothingToDo();
    void ownerCancelsBitDepth();
    void suspendedBitDepthWaits();
    void cancelSourceStopsResampling();
    void outputLimitFails();
    void fileFailingAfterSizingThrows();
    void cardChain();
    // Must stay the last slot: Qt Test runs the slots in the order of their declaration, and this
    // one reads what the earlier ones kept.
    void judgesReadOutputs();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString write(const QString &name, const QByteArray &bytes);
    // Keeps a copy of an output for the outside judges, with its facts.
    void judge(const QString &file, int channels, int width, int rate, qint64 frames);

    // Replaced in init(), so neither inputs nor outputs carry over from one test or data row to
    // the next.
    QScopedPointer<QTemporaryDir> m_dir;
    // Lives as long as the test object, unlike m_dir, so the kept copies still exist when
    // judgesReadOutputs runs.
    QTemporaryDir m_judged;
    // Grows in step with m_judgedFacts: the entries at one index belong to the same file.
    QStringList m_judgedPaths;
    QStringList m_judgedFacts;
};

void TestWaveConverter::initTestCase()
{
    QVERIFY(m_judged.isValid());
}

void TestWaveConverter::init()
{
    // Runs before each test function and each data row; the reset deletes the previous folder with
    // its files.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestWaveConverter::cleanup()
{
    // Runs even after a failed check, so the fixed dither value of a singleSamples row doesn't
    // reach later tests.
    setDitherOverride(-1);
}

QString TestWaveConverter::write(const QString &name, const QByteArray &bytes)
{
    writeBytes(path(name), bytes);
    return path(name);
}

// The width is in bytes per sample, not bits, and the length in frames: 24-bit stereo is passed as
// channels 2, width 3.
void TestWaveConverter::judge(const QString &file, int channels, int width, int rate, qint64 frames)
{
    // The running count is the file name, because the tests reuse names such as out.wav and
    // QFile::copy doesn't overwrite an existing file.
    const QString copy = m_judged.filePath(QStringLiteral("%1.wav").arg(m_judgedPaths.size()));
    // On failure this leaves judge() before either list grows, which keeps them paired. It marks
    // the test as failed but doesn't end the calling test function.
    QVERIFY(QFile::copy(file, copy));
    m_judgedPaths << copy;
    m_judgedFacts << wavjudges::facts(channels, width, rate, frames);
}

void TestWaveConverter::singleSamples_data()
{
    QTest::addColumn<int>("fromBits");
    QTest::addColumn<qint64>("sample");
    QTest::addColumn<int>("toBits");
    QTest::addColumn<int>("dither");
    QTest::addColumn<qint64>("expected");
    // Narrowing from 24 to 16 bits divides by 256, so 25600 is exactly 100. The lowest dither
    // value leaves it there and the highest, in the next row, lifts it to 101.
    QTest::newRow("24->16, 25600, r 0") << 24 << qint64(25600) << 16 << 0 << qint64(100);
    QTest::newRow("24->16, 25600, r top") << 24 << qint64(25600) << 16 << 32767 << qint64(101);
    QTest::newRow("8->16, 0x80") << 8 << qint64(0) << 16 << 0 << qint64(0);
    QTest::newRow("8->16, 0xFF") << 8 << qint64(127) << 16 << 0 << qint64(32512);
    // Widened negative values are expected one above the plain product: -128 * 256 is -32768, but
    // the result is -32767. In the same way -1 becomes -255 at 24 bits, while 1 becomes 256.
    QTest::newRow("8->16, 0x00") << 8 << qint64(-128) << 16 << 0 << qint64(-32767);
    // The input is already just below the next step, so the highest dither must not push it past
    // 32767; one more would wrap to -32768 in 16 bits.
    QTest::newRow("24->16, top, r top") << 24 << qint64(8388607) << 16 << 32767 << qint64(32767);
    QTest::newRow("24->16, bottom, r 0") << 24 << qint64(-8388608) << 16 << 0 << qint64(-32768);
    QTest::newRow("16->8, top, r top") << 16 << qint64(32767) << 8 << 32767 << qint64(127);
    QTest::newRow("16->24, 1") << 16 << qint64(1) << 24 << 0 << qint64(256);
    QTest::newRow("16->24, -1") << 16 << qint64(-1) << 24 << 0 << qint64(-255);
    QTest::newRow("32->16, top, r top") << 32 << qint64(2147483647) << 16 << 32767 << qint64(32767);
    QTest::newRow("16->32, bottom") << 16 << qint64(-32768) << 32 << 0 << qint64(-2147483647);
}

void TestWaveConverter::singleSamples()
{
    QFETCH(int, fromBits);
    QFETCH(qint64, sample);
    QFETCH(int, toBits);
    QFETCH(int, dither);
    QFETCH(qint64, expected);
    // Fixes the dither, so that a narrowed sample has one exact expected value.
    setDitherOverride(dither);
    const QString in = write("in.wav", wavFile(8000, fromBits, 1, sampleBytes(sample, fromBits)));
    WaveConverter converter;
    QCOMPARE(converter.convertBitDepth(in, path("out.wav"), toBits), WaveConverter::Done);
    WavInfo info;
    QCOMPARE(dataOf(path("out.wav"), &info), sampleBytes(expected, toBits));
    QCOMPARE(info.bitsPerSample, quint16(toBits));
    // A plain 44-byte header plus one sample, rounded up to an even size: 8 bits give (1 + 1) / 2
    // * 2 = 2 bytes and 46 in all, 24 bits give 4 and 48.
    QCOMPARE(QFileInfo(path("out.wav")).size(), 44 + (toBits / 8 + 1) / 2 * 2);
    judge(path("out.wav"), 1, toBits / 8, 8000, 1);
}

void TestWaveConverter::results_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("result");

    // 40 bytes at 4 bytes per frame make 10 frames, the length that the two truncate rows below
    // are measured against.
    const QByteArray stereo16 = wavFile(44100, 16, 2, QByteArray(40, '\3'));
    QByteArray twelveBit = stereo16;
    // Offset 34 of the plain header is the low byte of the bits per sample; the other fields keep
    // their 16-bit values.
    twelveBit[34] = 12;
    // Ends inside the format chunk, whose fields run up to offset 36.
    const QByteArray broken = stereo16.left(30);
    QTest::newRow("16 -> 16") << "bits" << stereo16 << 16 << "out.wav" << 1;
    QTest::newRow("12-bit input") << "bits" << twelveBit << 16 << "out.wav" << 6;
    QTest::newRow("target 20") << "bits" << stereo16 << 20 << "out.wav" << 6;
    QTest::newRow("stereo to stereo") << "stereo" << stereo16 << 0 << "out.wav" << 1;
    QTest::newRow("same rate") << "rate" << stereo16 << 44100 << "out.wav" << 1;
    QTest::newRow("truncate longer") << "truncate" << stereo16 << 11 << "out.wav" << 1;
    QTest::newRow("truncate to length") << "truncate" << stereo16 << 10 << "out.wav" << 0;
    QTest::newRow("normalize 12-bit") << "normalize" << twelveBit << 0 << "out.wav" << 6;
    for (const char *name : {"bits", "stereo", "truncate", "rewrite", "normalize", "rate"}) {
        const QString operation(name);
        // Picks arguments that ask for a real change of the 16-bit, 44100 Hz input, so that the
        // missing folder rows get as far as opening the output. Their input is mono for the same
        // reason: stereo to stereo would return 1.
        const int argument = operation == "bits" ? 8 : operation == "rate" ? 22050 : 2;
        QTest::addRow("%s: broken header", name) << operation << broken << argument << "out.wav" << 3;
        QTest::addRow("%s: missing input", name) << operation << QByteArray() << argument << "out.wav" << 4;
        QTest::addRow("%s: missing folder", name)
            << operation << wavFile(44100, 16, 1, QByteArray(40, '\5')) << argument << "missing/out.wav" << 5;
    }
}

void TestWaveConverter::results()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, input);
    QFETCH(int, argument);
    QFETCH(QString, output);
    QFETCH(int, result);
    const QString in = path("in.wav");
    // An empty input stands for a missing file, so nothing is written for it.
    if (!input.isEmpty())
        write("in.wav", input);
    const QString out = path(output);
    WaveConverter converter;
    QSignalSpy progress(&converter, &WaveConverter::progress);
    // Only the selected entry is called. An operation name without an entry gives an empty
    // std::function, and calling that throws.
    const QHash<QString, std::function<int()>> operations{
        {"bits", [&] { return converter.convertBitDepth(in, out, argument); }},
        {"stereo", [&] { return converter.convertMonoToStereo(in, out); }},
        {"truncate", [&] { return converter.truncate(in, out, quint32(argument)); }},
        {"rewrite", [&] { return converter.rewriteHeader(in, out); }},
        {"normalize", [&] { return converter.normalize(in, out); }},
        {"rate", [&] { return converter.convertSamplingRate(in, out, argument); }},
    };
    QCOMPARE(operations.value(operation)(), result);
    // Where there is nothing to convert, no progress is expected. Normalize is left out because it
    // reports 1.0 even then, as normalizeNothingToDo checks.
    if (result == 1 && operation != "normalize")
        QCOMPARE(progress.count(), 0);
    // Only the "truncate to length" row gets here, so the facts given to judge() are those of its
    // input: 10 stereo frames of 16 bits. A new row with result 0 must fit them or bring its own.
    if (result == 0) {
        QCOMPARE(dataOf(out), input.mid(44));
        judge(out, 2, 2, 44100, 10);
    }
}

void TestWaveConverter::monoIsDoubled()
{
    // Includes both ends of the 16-bit range, which have to come through the doubling unchanged.
    const Samples mono{1, -2, 300, -32768, 32767};
    write("in.wav", wavFile(22050, 16, 1, pcm16Data(mono)));
    WaveConverter converter;
    QCOMPARE(converter.convertMonoToStereo(path("in.wav"), path("out.wav")), WaveConverter::Done);
    WavInfo info;
    QCOMPARE(readWav16(path("out.wav"), &info), (Samples{1, 1, -2, -2, 300, 300, -32768, -32768, 32767, 32767}));
    QCOMPARE(info.channels, quint16(2));
    QCOMPARE(info.samplingRate, 22050);
    judge(path("out.wav"), 2, 2, 22050, 5);
}

void TestWaveConverter::firstTwoOfFourChannels()
{
    QByteArray data;
    // Each sample tells its frame and channel: frame 1 holds -4000, -3990, -3980 and -3970, of
    // which only the first two may remain.
    for (int frame = 0; frame < 3; ++frame) {
        for (int channel = 0; channel < 4; ++channel)
            data += sampleBytes(frame * 1000 + channel * 10 - 5000, 24);
    }
    write("in.wav", wavFile(48000, 24, 4, data));
    WaveConverter converter;
    QCOMPARE(converter.convertMonoToStereo(path("in.wav"), path("out.wav")), WaveConverter::Done);
    QByteArray expected;
    for (int frame = 0; frame < 3; ++frame)
        expected += sampleBytes(frame * 1000 - 5000, 24) + sampleBytes(frame * 1000 + 10 - 5000, 24);
    WavInfo info;
    QCOMPARE(dataOf(path("out.wav"), &info), expected);
    QCOMPARE(info.channels, quint16(2));
    QCOMPARE(info.blockAlign, quint16(6));
    judge(path("out.wav"), 2, 3, 48000, 3);
}

void TestWaveConverter::rewriteDropsOtherChunks()
{
    using namespace wavchunks;
    const QByteArray data("\x01\x02\x03\x04\x05", 5);
    // Extra chunks stand on both sides of the data, so the converter has to find the data by
    // walking the chunks and must stop at its end. The output is compared as a whole file, which
    // shows that none of them is left.
    const QByteArray file = riff(fmtChunk(pcm(1, 11025, 8)) + chunk("LIST", "INFOtext")
                                 + chunk("smpl", smplBody(60, {{0, 3}})) + chunk("data", data)
                                 + chunk("LIST", "more"));
    write("in.wav", file);
    WaveConverter converter;
    QCOMPARE(converter.rewriteHeader(path("in.wav"), path("out.wav")), WaveConverter::Done);
    QCOMPARE(readBytes(path("out.wav")), makeWavHeader(5, 11025, 8, 1) + data + QByteArray(1, '\0'));
    judge(path("out.wav"), 1, 1, 11025, 5);
}

void TestWaveConverter::oddTruncateTakesInputPad()
{
    write("in.wav", wavFile(8000, 8, 1, "abcdefg"));
    WaveConverter converter;
    QCOMPARE(converter.truncate(path("in.wav"), path("out.wav"), 3), WaveConverter::Done);
    // Three 8-bit frames need a pad byte, and the expected one is the next input byte, "d",
    // instead of zero. The size in the header is still 3, so readers don't count it as sound.
    QCOMPARE(readBytes(path("out.wav")), makeWavHeader(3, 8000, 8, 1) + "abcd");
    judge(path("out.wav"), 1, 1, 8000, 3);
}

// Inputs with the extensible header or with odd data that ends the file
// without its pad byte: every output has the plain header and its pad byte.
void TestWaveConverter::otherWritersGetThePlainHeader_data()
{
    using namespace wavchunks;
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("output");

    // rawChunk states the size 5 and adds no pad byte, so the file ends right after its last
    // sample.
    const QByteArray padless = riff(fmtChunk(pcm(1, 8000, 8)) + rawChunk("data", 5, "\x80\x90\xA0\xB0\xC0"));
    // The length is given because the array ends in a zero byte, at which a plain string
    // constructor would stop. Here the pad is zero, as the input has no byte after its data to
    // take.
    const QByteArray padded("\x80\x90\xA0\xB0\xC0\0", 6);
    QByteArray sixChannels;
    for (int frame = 0; frame < 2; ++frame) {
        for (int channel = 0; channel < 6; ++channel)
            sixChannels += sampleBytes(frame * 100 + channel, 16);
    }
    const QByteArray firstTwo = sampleBytes(0, 16) + sampleBytes(1, 16) + sampleBytes(100, 16) + sampleBytes(101, 16);
    const QByteArray stereo24 = sampleBytes(-70000, 24) + sampleBytes(70000, 24);

    QTest::newRow("rewrite, extensible 24-bit") << extensibleFile(stereo24, extensible(2, 44100, 24)) << "rewrite"
                                               << makeWavHeader(6, 44100, 24, 2) + stereo24;
    QTest::newRow("rewrite, padless") << padless << "rewrite" << makeWavHeader(5, 8000, 8, 1) + padded;
    QTest::newRow("truncate, padless") << padless << "truncate" << makeWavHeader(5, 8000, 8, 1) + padded;
    QTest::newRow("stereo, padless") << padless << "stereo"
                                     << makeWavHeader(10, 8000, 8, 2) + QByteArray("\x80\x80\x90\x90\xA0\xA0\xB0\xB0\xC0\xC0");
    QTest::newRow("stereo, extensible 6 channels")
        << extensibleFile(sixChannels, extensible(6, 48000, 16), 0x3F) << "stereo" << makeWavHeader(8, 48000, 16, 2) + firstTwo;
    // The expected samples are (byte - 128) * 256: 0x90 is 144, so 16 * 256 = 4096, and 0xC0 gives
    // 64 * 256 = 16384.
    QTest::newRow("16-bit, padless") << padless << "16-bit"
                                     << makeWavHeader(10, 8000, 16, 1) + sampleBytes(0, 16) + sampleBytes(4096, 16)
            + sampleBytes(8192, 16) + sampleBytes(12288, 16) + sampleBytes(16384, 16);
    QTest::newRow("16-bit, extensible 8-bit") << extensibleFile("\x80\x90\xA0\xB0", extensible(2, 8000, 8)) << "16-bit"
                                              << makeWavHeader(8, 8000, 16, 2) + sampleBytes(0, 16) + sampleBytes(4096, 16)
            + sampleBytes(8192, 16) + sampleBytes(12288, 16);
}

void TestWaveConverter::otherWritersGetThePlainHeader()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, operation);
    QFETCH(QByteArray, output);
    write("in.wav", input);
    const QString in = path("in.wav");
    const QString out = path("out.wav");
    WaveConverter converter;
    // The dither isn't fixed in this test, so the 16-bit rows rely on widening giving the same
    // bytes on each run.
    const int result = catching([&]() -> int {
        if (operation == "rewrite")
            return converter.rewriteHeader(in, out);
        if (operation == "truncate")
            return converter.truncate(in, out, 5);
        if (operation == "stereo")
            return converter.convertMonoToStereo(in, out);
        return converter.convertBitDepth(in, out, 16);
    });
    QCOMPARE(result, int(WaveConverter::Done));
    QCOMPARE(readBytes(out), output);
}

void TestWaveConverter::normalizeGains_data()
{
    QTest::addColumn<Samples>("samples");
    QTest::addColumn<double>("gain");
    // The gain lifts the peak to 32767, here by about 2.00006.
    QTest::newRow("peak 16383") << Samples{16383, -16383, 5, -7, 0, 1000} << 32767.0 / 16383;
    // Full scale would need a gain of 32.767, but 3.5 is expected as the upper bound, so the peak
    // only reaches -3500.
    QTest::newRow("peak -1000") << Samples{3, -1000, 999, -1, 0, 10} << 3.5;
}

void TestWaveConverter::normalizeGains()
{
    QFETCH(Samples, samples);
    QFETCH(double, gain);
    write("in.wav", wavFile(44100, 16, 2, pcm16Data(samples)));
    WaveConverter converter;
    QCOMPARE(converter.normalize(path("in.wav"), path("out.wav")), WaveConverter::Done);
    Samples expected;
    // The cast cuts towards zero, and the converter must do the same: with a gain of 3.5, 3
    // becomes 10 and -1 becomes -3.
    for (qint16 sample : samples)
        expected << qint16(sample * gain);
    QCOMPARE(readWav16(path("out.wav")), expected);
    judge(path("out.wav"), 2, 2, 44100, samples.size() / 2);
}

void TestWaveConverter::normalizeNothingToDo_data()
{
    QTest::addColumn<Samples>("samples");
    QTest::newRow("silent") << Samples{0, 0, 0, 0};
    // The magnitude 32768 is already above the target 32767, so there is no room to raise the
    // level. Silence has no peak to derive a gain from.
    QTest::newRow("holds -32768") << Samples{5, -32768, 100, 0};
}

void TestWaveConverter::normalizeNothingToDo()
{
    QFETCH(Samples, samples);
    write("in.wav", wavFile(44100, 16, 2, pcm16Data(samples)));
    WaveConverter converter;
    QSignalSpy progress(&converter, &WaveConverter::progress);
    QCOMPARE(converter.normalize(path("in.wav"), path("out.wav")), WaveConverter::NothingToDo);
    QCOMPARE(progress.last().first().toDouble(), 1.0);
}

void TestWaveConverter::ownerCancelsBitDepth()
{
    // 3 MiB of stereo frames at 4 bytes each, large enough for the conversion to be reported in
    // several parts.
    write("in.wav", wavFile(44100, 16, 2, pcm16Data(noise(3 * 1024 * 1024 / 4))));
    WaveConverter converter;
    ProgressReceiver receiver;
    QList<double> reports;
    // Runs inside the conversion, as the receiver lives in the same thread; the cancel flag is
    // therefore set before the next part begins.
    receiver.onProgress = [&](double fraction) {
        reports << fraction;
        converter.setCancelled(true);
    };
    QVERIFY(converter.connectProgress(&receiver, SLOT(report(double))));
    QCOMPARE(converter.convertBitDepth(path("in.wav"), path("out.wav"), 8), WaveConverter::Cancelled);
    // Exactly one report, at about a third, shows that the flag is looked at after each part and
    // not only at the end.
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first() > 0.3 && reports.first() < 0.4);
    // A cancelled converter stays cancelled.
    QCOMPARE(converter.convertBitDepth(path("in.wav"), path("out2.wav"), 8), WaveConverter::Cancelled);
}

void TestWaveConverter::suspendedBitDepthWaits()
{
    write("in.wav", wavFile(44100, 16, 2, pcm16Data(noise(2 * 1024 * 1024 / 4))));
    WaveConverter converter;
    // Set before the worker starts, so the conversion is certain to meet the suspension after its
    // first part.
    converter.suspendChangeRequired(true);
    std::atomic<int> reports{0};
    // A direct connection counts in the worker thread at the moment of the report. The converter
    // belongs to the main thread, so an automatic one would queue the call until that thread
    // handles events. The counter is atomic because both threads use it.
    converter.connect(&converter, &WaveConverter::progress, &converter, [&reports] { ++reports; }, Qt::DirectConnection);
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        result = catching([&] { return converter.convertBitDepth(path("in.wav"), path("out.wav"), 24); });
    }));
    worker->start();
    // Waits for the first report; with the thread still running afterwards, the conversion is held
    // and not finished.
    QTRY_COMPARE(reports.load(), 1);
    QVERIFY(!worker->isFinished());
    converter.suspendChangeRequired(false);
    // The worker uses local variables by reference, so it has to end before they go out of scope
    // and before the result is read.
    QVERIFY(worker->wait());
    QCOMPARE(result.load(), 0);
    judge(path("out.wav"), 2, 3, 44100, 2 * 1024 * 1024 / 4);
}

void TestWaveConverter::cancelSourceStopsResampling()
{
    write("in.wav", wavFile(44100, 16, 2, pcm16Data(noise(70000))));
    QTemporaryDir work;
    // Sends temporary files to a folder of this test's own, so the check below that it is empty
    // shows that a cancelled resampling leaves nothing behind. The folder is declared first and so
    // outlives the override.
    const TempPathOverride temp(work.path());
    // Both sources must connect to the resampler's slots.
    QTest::failOnWarning(QRegularExpression("QObject::connect"));
    ControlSource source;
    WaveConverter converter;
    converter.setCancelSource(&source, SIGNAL(cancelRequested()));
    converter.setSuspendSource(&source, SIGNAL(suspendRequested(bool)));
    ProgressReceiver receiver;
    receiver.onProgress = [&](double fraction) {
        if (fraction > 0.45)
            emit source.cancelRequested();
    };
    converter.connectProgress(&receiver, SLOT(report(double)));
    // Cancelling through the source arrives as a thrown code 5, unlike setCancelled() in
    // ownerCancelsBitDepth, which leads to a returned Cancelled.
    QCOMPARE(catching([&] { return converter.convertSamplingRate(path("in.wav"), path("out.wav"), 42819); }), 105);
    QVERIFY(!QFile::exists(path("out.wav")));
    QVERIFY(QDir(work.path()).isEmpty());
    // The converter's own flag is not the resampler's.
    QVERIFY(!converter.isCancelled());
}

void TestWaveConverter::outputLimitFails()
{
    // Written before the limit is set, as the 100000 data bytes of the input are themselves above
    // it.
    write("in.wav", wavFile(44100, 16, 2, pcm16Data(noise(25000))));
    WaveConverter converter;
    FileSizeLimit limit(60000);
    QVERIFY(limit.isActive());
    // The failure is reported in two ways: bit depth and normalize throw code 7, while truncate
    // and rewriteHeader return CannotWriteOutput.
    QCOMPARE(catching([&] { return converter.convertBitDepth(path("in.wav"), path("bits.wav"), 24); }), 107);
    // The input is stereo already, so this returns before writing and the limit doesn't matter.
    QCOMPARE(catching([&] { return converter.convertMonoToStereo(path("in.wav"), path("four.wav")); }), 1);
    // 20000 frames at 4 bytes are 80000 bytes, still above the limit of 60000.
    QCOMPARE(converter.truncate(path("in.wav"), path("cut.wav"), 20000), WaveConverter::CannotWriteOutput);
    QCOMPARE(converter.rewriteHeader(path("in.wav"), path("copy.wav")), WaveConverter::CannotWriteOutput);
    QCOMPARE(catching([&] { return converter.normalize(path("in.wav"), path("norm.wav")); }), 107);
}

void TestWaveConverter::fileFailingAfterSizingThrows()
{
    write("in.wav", wavFile(44100, 16, 2, pcm16Data(noise(3 * 1024 * 1024 / 4))));
    WaveConverter converter;
    ProgressReceiver receiver;
    std::unique_ptr<FileSizeLimit> limit;
    // The disk fills once the output is sized: later pages cannot be written.
    receiver.onProgress = [&limit](double) {
        // Only the first report sets the limit. By then the output, 4.5 MiB for 3 MiB of 16-bit
        // input, already has its full size.
        if (!limit)
            limit = std::make_unique<FileSizeLimit>(1024 * 1024);
    };
    converter.connectProgress(&receiver, SLOT(report(double)));
    QCOMPARE(catching([&] { return converter.convertBitDepth(path("in.wav"), path("out.wav"), 24); }), 107);
    // Makes sure that the failure came with the limit in force and that a report did arrive.
    QVERIFY(limit && limit->isActive());
}

void TestWaveConverter::cardChain()
{
    QByteArray mono8;
    // The values stay between 28 and 228, inside the unsigned 8-bit range around the silence value
    // 128.
    for (int i = 0; i < 22050; ++i)
        mono8.append(char(128 + int(100 * std::sin(i * 0.1))));
    write("in.wav", wavFile(22050, 8, 1, mono8));
    WaveConverter converter;
    QCOMPARE(converter.convertMonoToStereo(path("in.wav"), path("stereo.wav")), WaveConverter::Done);
    // Each step reads the file the previous one wrote, so the chain also shows that the converter
    // accepts its own output.
    QCOMPARE(converter.convertBitDepth(path("stereo.wav"), path("16.wav"), 16), WaveConverter::Done);
    QCOMPARE(converter.convertSamplingRate(path("16.wav"), path("card.wav"), 44100), WaveConverter::Done);
    WavInfo info;
    QCOMPARE(readWavInfo(info, path("card.wav")), 0);
    QVERIFY(isCardWavFormat(info));
    judge(path("stereo.wav"), 2, 1, 22050, 22050);
    judge(path("16.wav"), 2, 2, 22050, 22050);
    // The frame count is taken from the header, at 4 bytes per frame, so the exact length the
    // resampler yields isn't fixed here.
    judge(path("card.wav"), 2, 2, 44100, info.dataSize / 4);
}

void TestWaveConverter::judgesReadOutputs()
{
    // When this slot is run alone no earlier test has kept a file, so it is skipped and not
    // counted as passed.
    if (m_judgedPaths.isEmpty())
        QSKIP("no outputs were kept (run the whole test)");
    wavjudges::compareWithJudges(m_judgedPaths, m_judgedFacts);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWaveConverter)
#include "tst_waveconverter.moc"
