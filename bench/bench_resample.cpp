// Resamples 60 s of 16-bit stereo 44,100 Hz noise to 42,819 Hz, the card's
// other rate, directly and through WaveConverter::convertSamplingRate (the
// path every caller takes), and reports the best time of a few runs; where
// sox is on the PATH it times sox on the same file and prints our times over
// sox's.
#include "samplingformatconverter.h"
#include "waveconverter.h"
#include "wavfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <limits>

using namespace kez::dman::audio;

namespace {

constexpr int Runs = 3;
constexpr int Seconds = 60;
constexpr int InRate = 44100;
constexpr int OutRate = 42819;

bool writeInput(const QString &path)
{
    const qint64 frames = qint64(Seconds) * InRate;
    QByteArray data(int(frames * 4), Qt::Uninitialized);
    QRandomGenerator random(7);
    auto *samples = reinterpret_cast<qint16 *>(data.data());
    for (qint64 i = 0; i < frames * 2; ++i)
        samples[i] = qint16(int(random.bounded(20000)) - 10000);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(makeWavHeader(quint32(data.size()), InRate, 16, 2) + data) > 0;
}

// The best wall time of Runs calls, in ms; -1 when a call fails.
double bestMs(const std::function<bool()> &run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.wav");
    if (!dir.isValid() || !writeInput(in)) {
        std::fprintf(stderr, "cannot write the input file\n");
        return 1;
    }
    const double direct = bestMs([&] {
        SamplingFormatConverter converter;
        return converter.convert(in, dir.filePath("direct.wav"), 8, OutRate) == WaveConverter::Done;
    });
    std::printf("resample %d s 44100 -> 42819 Hz, SamplingFormatConverter: %.1f ms\n", Seconds, direct);
    const double converter = bestMs([&] {
        WaveConverter waveConverter;
        return waveConverter.convertSamplingRate(in, dir.filePath("converter.wav"), OutRate) == WaveConverter::Done;
    });
    std::printf("resample %d s 44100 -> 42819 Hz, WaveConverter::convertSamplingRate: %.1f ms\n", Seconds, converter);

    const QString sox = QStandardPaths::findExecutable("sox");
    if (sox.isEmpty()) {
        std::printf("sox is not on the PATH: no comparison\n");
        return 0;
    }
    const double soxMs = bestMs([&] {
        return QProcess::execute(sox, {in, "-r", QString::number(OutRate), dir.filePath("sox.wav")}) == 0;
    });
    std::printf("resample %d s 44100 -> 42819 Hz, sox: %.1f ms\n", Seconds, soxMs);
    if (soxMs > 0)
        std::printf("ours / sox: direct %.2f, through WaveConverter %.2f\n", direct / soxMs, converter / soxMs);
    return 0;
}
