/*
 * Tests the sampling rate conversion of 16-bit stereo WAV files against values worked out here:
 * frame counts from expectedFrames(), exact samples from lowPassed() and clipped(), and the result
 * codes of refused or interrupted runs. Each test writes its input into the temporary folder made
 * by init() and converts it with converters of its own. An outcome arrives either as a return
 * value, with 0 for success, or as a thrown code, which convertCatching() maps to 100 and above.
 * Failed conversions must leave no output file.
 */
#include "biquadlowpassfilter.h"
#include "commanderrorcode.h"
#include "filesizelimit.h"
#include "samplingformatconverter.h"
#include "temppathoverride.h"
#include "wavjudges.h"
#include "wavsamples.h"

#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

using namespace kez::dman::audio;
using kez::dman::comm::CommandErrorCode::T;
using kez::dman::etc::FileBackedArray;
using namespace wavsamples;

namespace {

// Handed to each convert() call here. Half of it, 4, is where expectedFrames() starts counting
// positions.
constexpr int Taps = 8;

// Progress values as a converter reports them, from any thread.
class ProgressLog
{
public:
    // Runs on whichever thread emits the progress, while the test thread may be reading.
    void add(double value)
    {
        QMutexLocker locker(&m_mutex);
        m_values.append(value);
    }
    QList<double> values() const
    {
        // The copy is made under the lock, so the caller can go through it while another thread
        // adds values.
        QMutexLocker locker(&m_mutex);
        return m_values;
    }
    // Locks through values(). Taking the mutex here as well would deadlock, since a QMutex is not
    // recursive.
    int count() const { return values().size(); }

private:
    mutable QMutex m_mutex;
    QList<double> m_values;
};

// Runs convert and returns its result, or the code it threw as 100 + code.
int convertCatching(SamplingFormatConverter &converter, const QString &in, const QString &out, int rate)
{
    // The offset of 100 keeps the two kinds of outcome apart: a returned 5 stays 5, a thrown 5
    // becomes 105. Other exception types pass through.
    try {
        return converter.convert(in, out, Taps, rate);
    } catch (T code) {
        return 100 + int(code);
    }
}

// The output frame count: positions accumulated from taps / 2 by the ratio.
qint64 expectedFrames(qint64 frames, int inRate, int outRate)
{
    // For 88200 to 44100 the ratio is 2, so 5001 frames are read at 0, 2, ... 5000, which makes
    // 2501 output frames. For 8000 to 44100 it is about 0.18, and 333 frames become 1836.
    const double ratio = double(inRate) / outRate;
    double position = Taps * 0.5;
    qint64 count = 0;
    // The ratio is added step by step instead of multiplied by the count, because accumulated
    // rounding could move the last position across a frame border.
    while (qint64(position) - Taps / 2 < frames) {
        position += ratio;
        ++count;
    }
    return count;
}

// One channel low-passed on its own, as the converter's band limit does it.
QVector<double> lowPassed(const Samples &samples, int channel, double fs, double fc)
{
    // The samples are interleaved, so half of them belong to each channel, and frame i of a
    // channel sits at 2 * i + channel.
    const qint64 frames = samples.size() / 2;
    FileBackedArray<double> in;
    FileBackedArray<double> out;
    in.resize(frames);
    out.resize(frames);
    for (qint64 i = 0; i < frames; ++i)
        in.at(i) = samples.at(int(2 * i + channel));
    // A fresh filter for each call keeps the history of one channel out of the other.
    BiquadLowPassFilter filter;
    filter.setLowPass(fs, fc, 0.7071067811865475);
    filter.process(in, out, frames);
    QVector<double> result(static_cast<int>(frames));
    for (qint64 i = 0; i < frames; ++i)
        result[int(i)] = out.value(i);
    return result;
}

qint16 clipped(double value)
{
    // The limits are tested before the cast, because converting an out-of-range double to qint16
    // is undefined. Values inside the range are truncated toward zero: 40000.0 gives 32767, and
    // -0.9 gives 0.
    return value > 32767.0 ? 32767 : value < -32768.0 ? -32768 : qint16(value);
}

} // namespace

class TestSamplingFormatConverter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void ratioTwoTakesEveryOtherFilteredFrame();
    void cardRates_data();
    void cardRates();
    void sineAgreesWithSox();
    void constantStaysConstant_data();
    void constantStaysConstant();
    void squareWaveClips();
    void progressNeverRunsBack();
    void suspendedBeforeStart();
    void cancelAtInterpolation();
    void parallelConversionsAgree();
    void inputResults_data();
    void inputResults();
    void missingWorkFolder();
    void workFileLimit();
    void outputTooLarge();

private:
    // Usable only after init() has created the folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestSamplingFormatConverter::init()
{
    // Each test function and data row starts with an empty folder; reset() deletes the previous
    // one along with its files.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestSamplingFormatConverter::ratioTwoTakesEveryOtherFilteredFrame()
{
    // An odd count checks the rounding at the end: (5001 + 1) / 2 gives 2501 frames, the last one
    // taken from input frame 5000.
    const qint64 frames = 5001;
    const Samples input = noise(frames);
    writeWav16(path("in.wav"), 88200, 2, input);
    auto converter = std::make_unique<SamplingFormatConverter>();
    QCOMPARE(converter->convert(path("in.wav"), path("out.wav"), Taps, 44100), 0);
    WavInfo info;
    const Samples output = readWav16(path("out.wav"), &info);
    QCOMPARE(info.samplingRate, 44100);
    QCOMPARE(output.size(), int(2 * ((frames + 1) / 2)));
    for (int channel = 0; channel < 2; ++channel) {
        // The band limit is 22050 Hz, half the output rate. At a ratio of exactly 2 each output
        // position falls on a whole input frame, so interpolation must hand over the filtered
        // value itself.
        const QVector<double> filtered = lowPassed(input, channel, 88200, 22050);
        // The detour through float repeats the converter's single-precision storage; comparing
        // with the plain double could differ by one after truncation.
        for (int n = 0; n < output.size() / 2; ++n)
            QCOMPARE(output.at(2 * n + channel), clipped(double(float(filtered.at(2 * n)))));
    }
    wavjudges::compareWithJudges({path("out.wav")}, {wavjudges::facts(2, 2, 44100, (frames + 1) / 2)});
}

void TestSamplingFormatConverter::cardRates_data()
{
    QTest::addColumn<int>("inRate");
    QTest::addColumn<int>("outRate");
    QTest::addColumn<qint64>("frames");
    QTest::newRow("44100 -> 42819") << 44100 << 42819 << qint64(20000);
    QTest::newRow("42819 -> 44100") << 42819 << 44100 << qint64(20000);
    // A single frame is shorter than the filter and must still give one output frame.
    QTest::newRow("44100 -> 42819, 1 frame") << 44100 << 42819 << qint64(1);
    QTest::newRow("8000 -> 44100") << 8000 << 44100 << qint64(333);
}

void TestSamplingFormatConverter::cardRates()
{
    QFETCH(int, inRate);
    QFETCH(int, outRate);
    QFETCH(qint64, frames);
    writeWav16(path("in.wav"), inRate, 2, noise(frames, 3));
    auto converter = std::make_unique<SamplingFormatConverter>();
    QCOMPARE(converter->convert(path("in.wav"), path("out.wav"), Taps, outRate), 0);
    WavInfo info;
    const Samples output = readWav16(path("out.wav"), &info);
    // The count is compared exactly, so the converter has to step through its positions just as
    // expectedFrames() does.
    const qint64 count = expectedFrames(frames, inRate, outRate);
    QCOMPARE(output.size(), int(2 * count));
    QCOMPARE(info.samplingRate, outRate);
    QCOMPARE(info.bitsPerSample, quint16(16));
    QCOMPARE(info.channels, quint16(2));
    QCOMPARE(info.dataStart, 44);
    wavjudges::compareWithJudges({path("out.wav")}, {wavjudges::facts(2, 2, outRate, count)});
}

void TestSamplingFormatConverter::sineAgreesWithSox()
{
    const QString sox = QStandardPaths::findExecutable("sox");
    // The comparison needs an outside program, so it is skipped where that is missing instead of
    // failing.
    if (sox.isEmpty())
        QSKIP("sox is not installed");
    const qint64 frames = 44100;
    writeWav16(path("sine.wav"), 44100, 2, sine(frames, 44100, 1000, 16000));
    auto converter = std::make_unique<SamplingFormatConverter>();
    QCOMPARE(converter->convert(path("sine.wav"), path("ours.wav"), Taps, 42819), 0);
    QCOMPARE(QProcess::execute(sox, {path("sine.wav"), "-r", "42819", path("sox.wav")}), 0);
    const Samples ours = readWav16(path("ours.wav"));
    const Samples theirs = readWav16(path("sox.wav"));
    QVERIFY(!ours.isEmpty());
    // The two programs may end at slightly different places; 64 samples are 32 stereo frames.
    QVERIFY(qAbs(ours.size() - theirs.size()) < 64);
    // Away from both ends, where the filters settle.
    double difference = 0;
    double signal = 0;
    // The index counts samples, not frames, so 2000 samples leave out 1000 frames at either end.
    for (int i = 2000; i < qMin(ours.size(), theirs.size()) - 2000; ++i) {
        difference += std::pow(double(ours.at(i)) - theirs.at(i), 2);
        signal += std::pow(double(theirs.at(i)), 2);
    }
    // Within 5 % RMS: the filters differ, gross errors do not pass.
    QVERIFY2(difference < 0.0025 * signal, qPrintable(QString::number(std::sqrt(difference / signal))));
}

void TestSamplingFormatConverter::constantStaysConstant_data()
{
    QTest::addColumn<int>("inRate");
    QTest::addColumn<int>("outRate");
    QTest::newRow("down") << 44100 << 42819;
    QTest::newRow("up") << 42819 << 44100;
    QTest::newRow("up by 5.5") << 8000 << 44100;
}

// Both low-pass sections pass a constant unchanged once settled, and the
// interpolation weights add up to one.
void TestSamplingFormatConverter::constantStaysConstant()
{
    QFETCH(int, inRate);
    QFETCH(int, outRate);
    // The channels hold different values with opposite signs, so swapped or mixed channels would
    // show up too.
    Samples constant(2 * 4000);
    for (int i = 0; i < constant.size(); ++i)
        constant[i] = i % 2 ? qint16(-12345) : qint16(10000);
    writeWav16(path("in.wav"), inRate, 2, constant);
    auto converter = std::make_unique<SamplingFormatConverter>();
    QCOMPARE(converter->convert(path("in.wav"), path("out.wav"), Taps, outRate), 0);
    const Samples output = readWav16(path("out.wav"));
    // The first 200 output frames give the filters time to settle. At the end, half the filter
    // length is 4 input frames, or about 22 output frames at 8000 to 44100, well within the 50
    // left out. A deviation of 1 is allowed because truncation turns 9999.99 into 9999.
    for (int n = 200; n < output.size() / 2 - 50; ++n) {
        QVERIFY2(qAbs(output.at(2 * n) - 10000) <= 1, qPrintable(QString::number(output.at(2 * n))));
        QVERIFY2(qAbs(output.at(2 * n + 1) + 12345) <= 1, qPrintable(QString::number(output.at(2 * n + 1))));
    }
}

void TestSamplingFormatConverter::squareWaveClips()
{
    // The level flips every 50 frames between the two 16-bit limits. Low-pass filtering overshoots
    // after such jumps, so the output has to be held at both limits.
    Samples square(2 * 4410);
    for (int i = 0; i < square.size(); ++i)
        square[i] = (i / 2 / 50) % 2 ? qint16(-32768) : qint16(32767);
    writeWav16(path("square.wav"), 44100, 2, square);
    auto converter = std::make_unique<SamplingFormatConverter>();
    QCOMPARE(converter->convert(path("square.wav"), path("out.wav"), Taps, 42819), 0);
    const Samples output = readWav16(path("out.wav"));
    QVERIFY(output.contains(32767));
    QVERIFY(output.contains(-32768));
}

void TestSamplingFormatConverter::progressNeverRunsBack()
{
    // Long enough for the interpolation to report progress in between as well, which the any_of
    // check below relies on.
    writeWav16(path("in.wav"), 42819, 2, noise(70000));
    auto converter = std::make_unique<SamplingFormatConverter>();
    QList<double> values;
    connect(converter.get(), &SamplingFormatConverter::progress, this, [&values](double v) { values.append(v); });
    QCOMPARE(converter->convert(path("in.wav"), path("out.wav"), Taps, 44100), 0);
    for (int i = 1; i < values.size(); ++i)
        QVERIFY2(values.at(i) >= values.at(i - 1), qPrintable(QString("%1 after %2").arg(values.at(i)).arg(values.at(i - 1))));
    // The last report of each phase is its offset plus its share.
    for (double end : {0.05, 0.10, 0.20, 0.45, 0.85, 0.95, 1.0})
        QVERIFY2(values.contains(end), qPrintable(QString::number(end)));
    QVERIFY(std::any_of(values.begin(), values.end(), [](double v) { return v > 0.45 && v < 0.85; }));
    QCOMPARE(values.last(), 1.0);
    QVERIFY(values.first() >= 0);
}

void TestSamplingFormatConverter::suspendedBeforeStart()
{
    writeWav16(path("in.wav"), 44100, 2, noise(3000));
    auto converter = std::make_unique<SamplingFormatConverter>();
    ProgressLog log;
    // A direct connection runs the lambda on the worker thread. The converter lives on the test
    // thread, so an automatic connection would queue the values to its event loop instead.
    connect(converter.get(), &SamplingFormatConverter::progress, converter.get(),
            [&log](double v) { log.add(v); }, Qt::DirectConnection);
    // Set before the worker starts, so the conversion is bound to meet the request.
    converter->suspendChangeRequired(true);
    // Starts at -1, which is neither a result nor a mapped code, so a worker that never stored
    // anything is noticed.
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        result = convertCatching(*converter, path("in.wav"), path("out.wav"), 42819);
    }));
    worker->start();
    // The converter finishes its first phase, reports 0.05 and then waits. A second report would
    // mean that it ran on.
    QTRY_COMPARE(log.count(), 1);
    QVERIFY(!worker->isFinished());
    QVERIFY(!QFile::exists(path("out.wav")));
    QCOMPARE(log.values().first(), 0.05);
    // Lifting the suspension lets the same conversion finish; wait() comes before the result is
    // read.
    converter->suspendChangeRequired(false);
    QVERIFY(worker->wait());
    QCOMPARE(result.load(), 0);
    QVERIFY(QFile::exists(path("out.wav")));
    QCOMPARE(log.values().last(), 1.0);
}

void TestSamplingFormatConverter::cancelAtInterpolation()
{
    writeWav16(path("in.wav"), 44100, 2, noise(70000));
    QTemporaryDir work;
    const TempPathOverride temp(work.path());
    auto converter = std::make_unique<SamplingFormatConverter>();
    // The emitting and receiving thread are the same here, so the slot runs inside convert(). The
    // phase before the interpolation ends at 0.45, so the first larger value comes from within the
    // interpolation.
    connect(converter.get(), &SamplingFormatConverter::progress, converter.get(), [&converter](double v) {
        if (v > 0.45)
            converter->cancel();
    });
    // Cancelling arrives as a thrown code, hence 100 + 5 and not a plain 5.
    QCOMPARE(convertCatching(*converter, path("in.wav"), path("out.wav"), 42819), 100 + 5);
    QVERIFY(!QFile::exists(path("out.wav")));
    // The converter still exists at this point, so its work files must go when convert() ends, not
    // when the converter is destroyed.
    QVERIFY(QDir(work.path()).isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"in.wav"});
}

void TestSamplingFormatConverter::parallelConversionsAgree()
{
    writeWav16(path("a.wav"), 44100, 2, noise(30000, 5));
    writeWav16(path("b.wav"), 22050, 2, noise(20000, 6));
    // Each call creates its own converter, so the two threads could disturb each other only
    // through state or work files shared between instances.
    const auto convertTo = [this](const QString &in, const QString &out, int rate) {
        SamplingFormatConverter converter;
        return converter.convert(path(in), path(out), Taps, rate);
    };
    std::atomic<int> first{-1};
    std::atomic<int> second{-1};
    std::unique_ptr<QThread> one(QThread::create([&] { first = convertTo("a.wav", "a-parallel.wav", 42819); }));
    std::unique_ptr<QThread> two(QThread::create([&] { second = convertTo("b.wav", "b-parallel.wav", 44100); }));
    one->start();
    two->start();
    QVERIFY(one->wait());
    QVERIFY(two->wait());
    QCOMPARE(first.load(), 0);
    QCOMPARE(second.load(), 0);
    // The same conversions are repeated one after the other as a reference. Comparing whole files
    // covers the headers as well as the samples.
    QCOMPARE(convertTo("a.wav", "a-alone.wav", 42819), 0);
    QCOMPARE(convertTo("b.wav", "b-alone.wav", 44100), 0);
    QCOMPARE(readBytes(path("a-parallel.wav")), readBytes(path("a-alone.wav")));
    QCOMPARE(readBytes(path("b-parallel.wav")), readBytes(path("b-alone.wav")));
}

void TestSamplingFormatConverter::inputResults_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("result");
    // Eight bytes of data are two stereo frames, so in the rate rows only the output rate is at
    // fault.
    const QByteArray valid = makeWavHeader(8, 44100, 16, 2) + QByteArray(8, '\1');
    QTest::newRow("broken header") << QByteArray("RIFF....WAVE") << 42819 << 3;
    QTest::newRow("output rate 0") << valid << 0 << 6;
    QTest::newRow("output rate -1") << valid << -1 << 6;
}

void TestSamplingFormatConverter::inputResults()
{
    QFETCH(QByteArray, input);
    QFETCH(int, rate);
    QFETCH(int, result);
    writeBytes(path("in.wav"), input);
    auto converter = std::make_unique<SamplingFormatConverter>();
    QCOMPARE(converter->convert(path("in.wav"), path("out.wav"), Taps, rate), result);
    QVERIFY(!QFile::exists(path("out.wav")));
    // The same converter is used again after a refusal and must report the missing input by its
    // own code, 4.
    QCOMPARE(converter->convert(path("missing.wav"), path("out.wav"), Taps, 42819), 4);
}

void TestSamplingFormatConverter::missingWorkFolder()
{
    writeWav16(path("in.wav"), 44100, 2, noise(100));
    // This folder is never created, so the work files cannot be opened. The failure is expected as
    // a returned 5.
    const TempPathOverride temp(path("missing"));
    auto converter = std::make_unique<SamplingFormatConverter>();
    QCOMPARE(converter->convert(path("in.wav"), path("out.wav"), Taps, 42819), 5);
    QVERIFY(!QFile::exists(path("out.wav")));
}

void TestSamplingFormatConverter::workFileLimit()
{
    // Written before the limit applies, since this input, with 40,000 bytes of samples, is itself
    // larger than 30000 bytes.
    writeWav16(path("in.wav"), 44100, 2, noise(10000));
    QTemporaryDir work;
    const TempPathOverride temp(work.path());
    // Created outside the block below, so the converter outlives the limit and the work folder is
    // checked while it still exists.
    auto converter = std::make_unique<SamplingFormatConverter>();
    {
        // A channel of single-precision samples (40,032 bytes) does not fit.
        FileSizeLimit limit(30000);
        QVERIFY(limit.isActive());
        QCOMPARE(converter->convert(path("in.wav"), path("out.wav"), Taps, 42819), 5);
    }
    // Checked after the block, when the size limit has ended.
    QVERIFY(!QFile::exists(path("out.wav")));
    QVERIFY(QDir(work.path()).isEmpty());
}

void TestSamplingFormatConverter::outputTooLarge()
{
    // Four frames at 1 Hz to the highest rate: far beyond 4 GiB of output.
    writeBytes(path("in.wav"), makeWavHeader(16, 1, 16, 2) + QByteArray(16, '\1'));
    QTemporaryDir work;
    const TempPathOverride temp(work.path());
    auto converter = std::make_unique<SamplingFormatConverter>();
    // Four seconds of input at 2147483647 Hz would be about 8.6 billion frames of 4 bytes, roughly
    // 34 GB, while a WAV header stores its sizes in 32 bits.
    QCOMPARE(converter->convert(path("in.wav"), path("out.wav"), Taps, 0x7FFFFFFF), 5);
    QVERIFY(QDir(work.path()).isEmpty());
    QVERIFY(!QFile::exists(path("out.wav")));
}

// No GUI is needed, so the tests run with a QCoreApplication, which provides the event loop that
// QTRY_COMPARE spins.
QTEST_GUILESS_MAIN(TestSamplingFormatConverter)
#include "tst_samplingformatconverter.moc"
