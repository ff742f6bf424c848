/*
 * Renders previews with splitAudio from waves built in memory and compares the bytes, the length
 * or the wave header with the expected result. Each _data method fills a table, and the method it
 * is named after runs once for each row and fetches the columns by name. Counting waves show which
 * frames were played and in what order, while a constant filler is enough where only the length
 * matters. The tests share no state, so their order does not matter.
 */
#include "userwavepreview.h"
#include "wavfile.h"
#include "wavinfo.h"

#include <QBuffer>
#include <QTest>

using namespace kez::dman::audio;

// Makes SplitPoints known to QMetaType, by which the test tables identify the type of a column.
Q_DECLARE_METATYPE(kez::dman::audio::SplitPoints)

// The previews of the user-wave page rendered from a converted wave: the
// parts each index plays, the repeat limit, durations and bad points.
class TestUserWavePreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void renders_data();
    void renders();
    void durations_data();
    void durations();
    void headerDescribesTheAudio();
    void oddStereoWaveRendersNothing();
};

namespace {

// A wave whose frame i holds the sample i (both channels when stereo), so a
// rendered byte run tells which frames it came from.
QByteArray countingWave(qint64 frames, bool stereo)
{
    QByteArray pcm;
    pcm.reserve(frames * (stereo ? 4 : 2));
    for (qint64 i = 0; i < frames; ++i) {
        // Samples tell frames apart only up to frame 32767, after which the 16-bit value wraps;
        // the waves built here stay at 100 frames.
        const qint16 sample = qint16(i);
        for (int c = 0; c < (stereo ? 2 : 1); ++c)
            pcm.append(reinterpret_cast<const char *>(&sample), 2);
    }
    return pcm;
}

// The frames from..to (exclusive) of a counting wave.
QByteArray countingFrames(qint64 from, qint64 to, bool stereo)
{
    // Cutting from a wave that starts at 0 keeps the absolute frame numbers: 30 to 50 in mono
    // drops 60 bytes and leaves the samples 30 to 49.
    return countingWave(to, stereo).mid(from * (stereo ? 4 : 2));
}

QList<SplitPoints> fiveSplits(SplitPoints first, SplitPoints last = {})
{
    return {first, {}, {}, {}, last};
}

} // namespace

void TestUserWavePreview::renders_data()
{
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<QList<SplitPoints>>("splits");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("expected");
    // Index 0 plays 10 to 50 and then repeats 30 to 50; the looper row uses only the last end, 80.
    const QList<SplitPoints> plain = fiveSplits({10, 30, 50}, {60, 70, 80});
    QTest::newRow("head, then the loop ten times")
        << qint64(100) << false << plain << 0
        << countingFrames(10, 50, false) + countingFrames(30, 50, false).repeated(10);
    QTest::newRow("loop at the end: the head once")
        << qint64(100) << false << fiveSplits({10, 50, 50}) << 0 << countingFrames(10, 50, false);
    QTest::newRow("looper: 0 to the last end eleven times")
        << qint64(100) << true << plain << PreviewLooperIndex << countingFrames(0, 80, true).repeated(11);
    QTest::newRow("index 5: nothing") << qint64(100) << false << plain << 5 << QByteArray();
    QTest::newRow("index -2: the whole wave") << qint64(100) << false << plain << -2
                                              << countingFrames(0, 100, false).repeated(11);
    QTest::newRow("points beyond the wave are clamped")
        << qint64(100) << false << fiveSplits({90, 95, 4000000000u}) << 0
        << countingFrames(90, 100, false) + countingFrames(95, 100, false).repeated(10);
    // The start 60 lies behind the end 40, so the first pass drops out, yet the loop from 20 to 40
    // still gets its ten repeats.
    QTest::newRow("start beyond the end: no head")
        << qint64(100) << false << fiveSplits({60, 20, 40}) << 0 << countingFrames(20, 40, false).repeated(10);
    QTest::newRow("all beyond the wave: nothing")
        << qint64(100) << false << fiveSplits({200, 300, 400}) << 0 << QByteArray();
}

void TestUserWavePreview::renders()
{
    QFETCH(qint64, frames);
    QFETCH(bool, stereo);
    QFETCH(QList<SplitPoints>, splits);
    QFETCH(int, index);
    QFETCH(QByteArray, expected);
    const PreviewSource source{countingWave(frames, stereo), stereo, UserWaveRate42kHz, splits};
    const PreviewAudio audio = splitAudio(source, index, 10, false, false);
    // Comparing the sizes first makes a wrong repeat count show up as two numbers instead of a
    // bare mismatch.
    QCOMPARE(audio.bytes.size(), expected.size());
    QVERIFY(audio.bytes == expected);
}

void TestUserWavePreview::durations_data()
{
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<SplitPoints>("split");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("ms");
    // The loop point equals the end, so nothing repeats and the 42819 frames last exactly 1000 ms.
    QTest::newRow("a second at 42819 Hz") << qint64(42819) << false << SplitPoints{0, 42819, 42819} << qint64(2 * 42819)
                                          << qint64(1000);
    // A stereo loop of 200000 frames: the seventh part passes 5 MiB, so the
    // loop plays 6 times, not 10.
    QTest::newRow("stereo loop stops past 5 MiB") << qint64(UserWaveStereoCapacity) << true
                                                  << SplitPoints{0, 0, 200000} << qint64(4 * 200000 * 7)
                                                  << qint64(200000 * 7) * 1000 / 42819;
    // A whole mono wave and 6 repeats: 2,870,000 frames, whose milliseconds
    // pass through more than an int holds.
    QTest::newRow("long mono render") << qint64(UserWaveMonoCapacity) << false << SplitPoints{0, 0, 410000}
                                      << qint64(2 * 410000 * 7) << qint64(410000 * 7) * 1000 / 42819;
    // Beyond the capacity nothing is played.
    QTest::newRow("whole wave up to the capacity") << qint64(UserWaveMonoCapacity + 5000) << false
                                                   << SplitPoints{0, 0, 4000000000u} << qint64(2 * 410000 * 7)
                                                   << qint64(410000 * 7) * 1000 / 42819;
}

void TestUserWavePreview::durations()
{
    QFETCH(qint64, frames);
    QFETCH(bool, stereo);
    QFETCH(SplitPoints, split);
    QFETCH(qint64, bytes);
    QFETCH(qint64, ms);
    // The list holds one split only, which is why the test always asks for index 0.
    const PreviewSource source{QByteArray(frames * (stereo ? 4 : 2), '\1'), stereo, UserWaveRate42kHz, {split}};
    const PreviewAudio audio = splitAudio(source, 0, 10, false, false);
    QCOMPARE(qint64(audio.bytes.size()), bytes);
    QCOMPARE(audio.durationMs, ms);
    QVERIFY(audio.durationMs > 0);
}

void TestUserWavePreview::headerDescribesTheAudio()
{
    const PreviewSource source{countingWave(100, true), true, UserWaveRate21kHz, fiveSplits({0, 10, 20})};
    const PreviewAudio audio = splitAudio(source, 0, 10, true, false);
    // QBuffer takes a pointer to a modifiable array, hence the copy of the const result.
    QByteArray bytes = audio.bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    WavInfo info;
    QCOMPARE(readWavInfo(info, buffer), 0);
    QCOMPARE(info.channels, quint16(2));
    QCOMPARE(info.samplingRate, UserWaveRate21kHz);
    QCOMPARE(info.bitsPerSample, quint16(16));
    // 20 frames of the first pass and ten loops of 10 frames make 120 stereo frames, or 480 bytes;
    // the header must not be counted.
    QCOMPARE(qint64(info.dataSize), qint64(4 * (20 + 10 * 10)));
    QCOMPARE(bytes.mid(info.dataStart), countingFrames(0, 20, true) + countingFrames(10, 20, true).repeated(10));
}

void TestUserWavePreview::oddStereoWaveRendersNothing()
{
    // 401 bytes do not divide into stereo frames of 4 bytes, and the result must be empty, without
    // even a header although one is asked for.
    const PreviewSource source{countingWave(100, true) + 'x', true, UserWaveRate42kHz, fiveSplits({0, 10, 20})};
    QVERIFY(splitAudio(source, 0, 10, true, false).bytes.isEmpty());
    // The same bytes as a mono wave render whole samples only.
    const PreviewSource mono{countingWave(100, false) + 'x', false, UserWaveRate42kHz, fiveSplits({0, 10, 100})};
    // With 0 repeats only the first pass remains: 100 samples out of 201 bytes, the odd last byte
    // left out.
    QCOMPARE(splitAudio(mono, 0, 0, false, false).bytes, countingFrames(0, 100, false));
}

QTEST_GUILESS_MAIN(TestUserWavePreview)
#include "tst_userwavepreview.moc"
