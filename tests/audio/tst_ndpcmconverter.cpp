/*
 * Checks the NDPCM encoder and decoder against fixed byte streams, position formulas and measured
 * error bounds. A stream is cut into blocks of 512 bytes: a 16-bit little-endian scale, then up to
 * 510 signed delta bytes, one a sample. The decoder adds delta × scale × 2 to an accumulator that
 * runs on across blocks, and a sample is that accumulator plus 128, shifted right by 8. Encode and
 * decode rewrite the wave passed in, its points included, so tests that need the original keep
 * their own copy.
 */
#include "ndpcmconverter.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace kez::dman::audio;

namespace {

using NdpcmSamples = QList<int>;

// Writes the low byte first and keeps only 16 bits, so values have to lie in -32768 to 32767 to
// survive the way back.
QByteArray pcm(const NdpcmSamples &samples)
{
    QByteArray bytes;
    for (int sample : samples) {
        bytes.append(char(sample & 0xFF));
        bytes.append(char((sample >> 8) & 0xFF));
    }
    return bytes;
}

NdpcmSamples samplesOf(const QByteArray &bytes)
{
    NdpcmSamples samples;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        samples.append(qFromLittleEndian<qint16>(bytes.constData() + i));
    return samples;
}

// Climbs by 97 from -10000 and falls back on passing 9999: sample 206 is 9982 and sample 207 is
// -9921. That mixes small steps with a few large jumps.
NdpcmSamples ramp(int count)
{
    NdpcmSamples samples;
    for (int i = 0; i < count; ++i)
        samples.append((i * 97) % 20000 - 10000);
    return samples;
}

NdpcmSamples sine(int count, double frequency, double rate, double amplitude)
{
    NdpcmSamples samples;
    for (int i = 0; i < count; ++i)
        samples.append(int(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate))));
    return samples;
}

NdpcmSamples decoded(const QByteArray &stream)
{
    // decode() overwrites its argument, so the stream goes into a local wave and the caller's
    // bytes stay as they are.
    NdpcmWave wave{stream, {}};
    return samplesOf(NdpcmConverter::decode(wave).samples);
}

// Walks the length of a, so b must be at least as long; the callers compare the sizes first.
int largestError(const NdpcmSamples &a, const NdpcmSamples &b)
{
    int largest = 0;
    for (int i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(a.at(i) - b.at(i)));
    return largest;
}

// A point in parameter form at frame f.
qint32 parameter(int frame)
{
    // The unit is bytes of 16-bit samples with an offset of 4: frame 0 is 4, frame 509 is 1022.
    return 2 * frame + 4;
}

} // namespace

class TestNdpcmConverter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encodeAndDecode_data();
    void encodeAndDecode();
    void encodeChangesItsArgument();
    void decoder_data();
    void decoder();
    void positions();
    void points();
    void integralsOutsideTheWave();
    void roundTrips_data();
    void roundTrips();
    void overflowLowersTheGain();
    void fullScaleIntegralsStaySamples_data();
    void fullScaleIntegralsStaySamples();
};

void TestNdpcmConverter::encodeAndDecode_data()
{
    QTest::addColumn<NdpcmSamples>("input");
    QTest::addColumn<QByteArray>("stream"); // compared when not empty
    QTest::addColumn<int>("size");
    QTest::addColumn<NdpcmSamples>("output"); // compared when not empty

    QTest::newRow("empty") << NdpcmSamples{} << QByteArray() << 0 << NdpcmSamples{};
    // Silence still carries a scale that isn't zero, here FFFF, with zero deltas: two bytes of
    // scale and three deltas make 5.
    QTest::newRow("silence") << NdpcmSamples{0, 0, 0} << QByteArray::fromHex("FFFF000000") << 5 << NdpcmSamples{0, 0, 0};
    // 127 × 65534 reconstructs 32511; the step 1 after it ends at 2^23 - 256.
    QTest::newRow("jump to full scale") << NdpcmSamples{0, 32767, 32767} << QByteArray::fromHex("FF7F007F01") << 5
                                        << NdpcmSamples{0, 32511, 32767};
    // The steepest delta, 127 at scale 65535, adds 16645890, about 65023 in sample units. From -64
    // × 131070 = -8388480 (sample -32767) it reaches 8257410, sample 32256, short of the 32767
    // asked for.
    QTest::newRow("widest jump") << NdpcmSamples{-32768, 32767} << QByteArray::fromHex("FFFFC07F") << 4
                                 << NdpcmSamples{-32767, 32256};
    // Scale 1000 and delta 127 give 254000; with 128 added and shifted right by 8 that is 992.
    QTest::newRow("one sample") << NdpcmSamples{1000} << QByteArray::fromHex("E8037F") << 3 << NdpcmSamples{992};
    QTest::newRow("510 samples") << ramp(510) << QByteArray() << 512 << NdpcmSamples{};
    QTest::newRow("511 samples") << ramp(511) << QByteArray() << 515 << NdpcmSamples{};
    QTest::newRow("1021 samples") << ramp(1021) << QByteArray() << 1027 << NdpcmSamples{};
}

void TestNdpcmConverter::encodeAndDecode()
{
    QFETCH(NdpcmSamples, input);
    QFETCH(QByteArray, stream);
    QFETCH(int, size);
    QFETCH(NdpcmSamples, output);

    NdpcmWave wave{pcm(input), {}};
    const QByteArray encoded = NdpcmConverter::encode(wave).samples;
    QCOMPARE(encoded.size(), size);
    if (!stream.isEmpty())
        QCOMPARE(encoded.toHex(' '), stream.toHex(' '));
    for (qsizetype block = 0; block < encoded.size(); block += 512)
        QVERIFY(qFromLittleEndian<quint16>(encoded.constData() + block) != 0);
    const NdpcmSamples back = decoded(encoded);
    QCOMPARE(back.size(), input.size());
    if (!output.isEmpty())
        QCOMPARE(back, output);
}

void TestNdpcmConverter::encodeChangesItsArgument()
{
    // Encode returns the same wave that it leaves in its argument, and decode does likewise, so a
    // caller who still needs the PCM must copy it before.
    NdpcmWave wave{pcm({0, 32767, 32767}), {{parameter(0), parameter(1), parameter(2), 0, 0}}};
    const NdpcmWave encoded = NdpcmConverter::encode(wave);
    QCOMPARE(wave.samples, QByteArray::fromHex("FF7F007F01"));
    QCOMPARE(encoded.samples, wave.samples);
    QCOMPARE(encoded.points, wave.points);
    const NdpcmWave back = NdpcmConverter::decode(wave);
    QCOMPARE(samplesOf(wave.samples), (NdpcmSamples{0, 32511, 32767}));
    QCOMPARE(back.samples, wave.samples);
    QCOMPARE(back.points, wave.points);
}

void TestNdpcmConverter::decoder_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<NdpcmSamples>("samples");

    QTest::newRow("empty") << QByteArray() << NdpcmSamples{};
    QTest::newRow("lone byte") << QByteArray::fromHex("05") << NdpcmSamples{};
    QTest::newRow("scale only") << QByteArray::fromHex("FFFF") << NdpcmSamples{};
    // 127 × 65535 × 2 passes 2^23; the accumulator stops at its top, which
    // rounds to 32768 and is kept at 32767 rather than wrapping.
    QTest::newRow("top of the accumulator") << QByteArray::fromHex("FFFF7F7F") << NdpcmSamples{32767, 32767};
    QTest::newRow("bottom of the accumulator") << QByteArray::fromHex("FFFF8181") << NdpcmSamples{-32768, -32768};
    // From the top, near 8388608, -127 × 131070 leads to about -8257282, which rounds to -32255.
    // Without the stop at the top the first step would stand at 16645890 and the second would
    // return to 0.
    QTest::newRow("back from the top") << QByteArray::fromHex("FFFF7F81") << NdpcmSamples{32767, -32255};

    QByteArray block = QByteArray::fromHex("0100") + QByteArray(510, '\x01');
    NdpcmSamples ramp;
    for (int i = 1; i <= 510; ++i)
        ramp.append((2 * i + 128) >> 8);
    QTest::newRow("last block only a scale") << block + QByteArray::fromHex("FFFF") << ramp;
    QTest::newRow("one trailing byte") << block + QByteArray::fromHex("7F") << ramp;
    NdpcmSamples carried = ramp;
    // The first block ends at 1020 and delta 5 at scale 2 adds 20, giving 1040 and so sample 4; a
    // decoder that started again at 0 would give 0.
    carried.append((2 * 510 + 2 * 5 * 2 + 128) >> 8);
    QTest::newRow("accumulator carried across blocks") << block + QByteArray::fromHex("020005") << carried;
}

void TestNdpcmConverter::decoder()
{
    QFETCH(QByteArray, stream);
    QFETCH(NdpcmSamples, samples);
    QCOMPARE(decoded(stream), samples);
}

void TestNdpcmConverter::positions()
{
    // A position is the byte offset of the delta after the frame's own: frame 0 has its delta at
    // byte 2, so parameter 4 gives 3. After frame 509 comes the next block's scale, which is
    // skipped: 514, not 512.
    QCOMPARE(ndpcmPosition(4), 3u);
    QCOMPARE(ndpcmPosition(2 * 509 + 4), 514u);
    QCOMPARE(parameterFromNdpcmPosition(3), 4u);
    QCOMPARE(parameterFromNdpcmPosition(514), 1022u);
    for (quint32 frame = 0; frame < 3 * 510; ++frame) {
        const quint32 position = ndpcmPosition(2 * frame + 4);
        QCOMPARE(position, (frame + 1) % 510 + 512 * ((frame + 1) / 510) + 2);
        QCOMPARE(parameterFromNdpcmPosition(position), 2 * frame + 4);
    }
    // Unsigned arithmetic throughout: no value is out of range.
    QCOMPARE(ndpcmPosition(0), ndpcmPosition(0xFFFFFFFCu + 4u));
    (void)parameterFromNdpcmPosition(0xFFFFFFFFu);
    (void)parameterFromNdpcmPosition(0);
}

void TestNdpcmConverter::points()
{
    const NdpcmSamples input = sine(2000, 441, 44100, 12000);
    // Frames 10, 700 and 1500 fall in three different blocks. Their positions are 13, 705 and
    // 1507.
    const WavePointRecord split{parameter(10), parameter(700), parameter(1500), 0, 0};
    NdpcmWave wave{pcm(input), {split, {parameter(0), parameter(0), parameter(1998), 0, 0}}};
    NdpcmConverter::encode(wave);

    const NdpcmSamples back = decoded(wave.samples);
    const WavePointRecord &stream = wave.points.first();
    QCOMPARE(stream.start, qint32(ndpcmPosition(split.start)));
    // The loop point carries 8 extra low bits, left zero: 705 becomes 180480.
    QCOMPARE(stream.loop, qint32(ndpcmPosition(split.loop) << 8));
    QCOMPARE(stream.loop & 0xFF, 0);
    QCOMPARE(stream.end, qint32(ndpcmPosition(split.end)));
    // The integral is the decoded sample three frames after the point, not at it.
    QCOMPARE(stream.startIntegral, back.at(10 + 3));
    QCOMPARE(stream.loopIntegral, back.at(700 + 3));
    QCOMPARE(wave.points.last().startIntegral, back.at(3));

    NdpcmConverter::decode(wave);
    const WavePointRecord &restored = wave.points.first();
    QCOMPARE(restored.start, split.start);
    // Decode doesn't give the caller's loop back: 1404 went in and 1404 × 256 = 359424 comes out,
    // while start and end return unchanged.
    QCOMPARE(restored.loop, split.loop << 8); // the loop's stored form
    QCOMPARE(restored.end, split.end);
    QCOMPARE(restored.startIntegral, stream.startIntegral);
    QCOMPARE(restored.loopIntegral, stream.loopIntegral);
}

void TestNdpcmConverter::integralsOutsideTheWave()
{
    const NdpcmSamples input = sine(600, 441, 44100, 12000);
    // Frame 599 plus three lies past the last of 600 samples, as does 5000, and both take the last
    // sample. The negative points take the first.
    NdpcmWave wave{pcm(input), {{parameter(599), parameter(5000), parameter(599), 0, 0}, {-100, -7, 0, 0, 0}}};
    NdpcmConverter::encode(wave);
    const NdpcmSamples back = decoded(wave.samples);
    QCOMPARE(wave.points.at(0).startIntegral, back.last());
    QCOMPARE(wave.points.at(0).loopIntegral, back.last());
    QCOMPARE(wave.points.at(1).startIntegral, back.first());
    QCOMPARE(wave.points.at(1).loopIntegral, back.first());

    // With no samples the integrals are set to 0, so the 5s given don't stay.
    NdpcmWave empty{QByteArray(), {{parameter(0), parameter(3), parameter(9), 5, 5}}};
    NdpcmConverter::encode(empty);
    QVERIFY(empty.samples.isEmpty());
    QCOMPARE(empty.points.first().startIntegral, 0);
    QCOMPARE(empty.points.first().loopIntegral, 0);
}

void TestNdpcmConverter::roundTrips_data()
{
    QTest::addColumn<NdpcmSamples>("input");
    // The largest sample error, measured once (19 and 250) with a little room
    // for another maths library's rounding of the sine.
    QTest::addColumn<int>("bound");

    QTest::newRow("-6 dBFS sine") << sine(44100, 1000, 44100, 16384) << 21;
    NdpcmSamples noise;
    // A fixed seed gives the same noise on each run, which the measured bound depends on.
    QRandomGenerator generator(77);
    for (int i = 0; i < 20000; ++i)
        noise.append(int(generator.bounded(-16384, 16384)));
    QTest::newRow("white noise") << noise << 252;
}

void TestNdpcmConverter::roundTrips()
{
    QFETCH(NdpcmSamples, input);
    QFETCH(int, bound);
    NdpcmWave wave{pcm(input), {}};
    NdpcmConverter::encode(wave);
    const NdpcmSamples back = decoded(wave.samples);
    QCOMPARE(back.size(), input.size());
    const int error = largestError(input, back);
    QVERIFY2(error <= bound, qPrintable(QStringLiteral("largest error %1").arg(error)));
}

void TestNdpcmConverter::overflowLowersTheGain()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qz.audio.debug=true"));
    // The category must be on before encode() or the debug line isn't printed, and an expected
    // message that never comes fails the test.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("gain lowered to 32539")));
    const NdpcmSamples input = sine(42819, 5000, 42819, 32767);
    NdpcmWave wave{pcm(input), {}};
    NdpcmConverter::encode(wave);
    QLoggingCategory::setFilterRules(QString());
    const NdpcmSamples back = decoded(wave.samples);
    QCOMPARE(back.size(), input.size());
    // A wrapped sample would be off by about 65536; measured once: 404.
    const int error = largestError(input, back);
    QVERIFY2(error <= 410, qPrintable(QStringLiteral("largest error %1").arg(error)));
}

void TestNdpcmConverter::fullScaleIntegralsStaySamples_data()
{
    QTest::addColumn<NdpcmSamples>("input");
    QTest::addColumn<int>("bound"); // the largest sample error, measured once (8, 512, 149), with a little room
    // Rises in steps of 1000 and holds near the top: the accumulator settles
    // at a value that rounds to 32768.
    NdpcmSamples rise;
    // Stops at 32000, so the last rise, to 32764, is only 764; the 600 samples held there run
    // across a block boundary.
    for (int value = 0; value < 32764; value += 1000)
        rise.append(value);
    rise.append(NdpcmSamples(600, 32764));
    QTest::newRow("rise to the top") << rise << 10;
    NdpcmSamples square;
    // The jump of 65535 is 512 more than the largest possible step of about 65023, which agrees
    // with the measured error of 512.
    for (int i = 0; i < 4000; ++i)
        square.append(i % 2000 < 1000 ? 32767 : -32768);
    QTest::newRow("full-scale square") << square << 520;
    QTest::newRow("full-scale sine") << sine(8000, 100, 44100, 32767) << 155;
}

// At full scale the encoder's accumulator reaches its top, whose rounded value
// is one past a 16-bit sample: the integrals it records are held to 16 bits
// as the decoder holds its samples.
void TestNdpcmConverter::fullScaleIntegralsStaySamples()
{
    QFETCH(NdpcmSamples, input);
    QFETCH(int, bound);
    QList<WavePointRecord> points;
    // One record for each frame but the last, with start and loop on the same frame, so the
    // integrals cover the samples from index 3 on. The loop stops one short because a record's end
    // is the following frame.
    for (int frame = 0; frame + 1 < input.size(); ++frame)
        points.append({parameter(frame), parameter(frame), parameter(frame + 1), 0, 0});
    NdpcmWave wave{pcm(input), points};
    NdpcmConverter::encode(wave);
    const NdpcmSamples back = decoded(wave.samples);
    QCOMPARE(back.size(), input.size());
    for (int frame = 0; frame < wave.points.size(); ++frame) {
        const WavePointRecord &point = wave.points.at(frame);
        QVERIFY2(point.startIntegral >= -32768 && point.startIntegral <= 32767,
                 qPrintable(QStringLiteral("frame %1: %2").arg(frame).arg(point.startIntegral)));
        QVERIFY2(point.loopIntegral >= -32768 && point.loopIntegral <= 32767,
                 qPrintable(QStringLiteral("frame %1: %2").arg(frame).arg(point.loopIntegral)));
    }
    const int error = largestError(input, back);
    QVERIFY2(error <= bound, qPrintable(QStringLiteral("largest error %1").arg(error)));
}

QTEST_GUILESS_MAIN(TestNdpcmConverter)
#include "tst_ndpcmconverter.moc"
