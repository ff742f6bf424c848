// Resamples 60 s of 16-bit stereo 44,100 Hz noise to 42,819 Hz, the card's
// other rate, directly and through WaveConverter::convertSamplingRate (the
// path every caller takes), and reports the best time of a few runs; where
// sox is on the PATH it times sox on the same file and prints our times over
// sox's.
#include "benchnoisewav.h"
#include "benchspread.h"
#include "samplingformatconverter.h"
#include "waveconverter.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace kez::dman::audio;

namespace {

constexpr int Runs = 3;
constexpr int Seconds = 60;
constexpr int InRate = 44100;
constexpr int OutRate = 42819;

double bestMs(const std::function<bool()> &run)
{
    return benchBestMs(Runs, run);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.wav");
    if (!dir.isValid() || !writeNoiseWav(in, Seconds, InRate)) {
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
