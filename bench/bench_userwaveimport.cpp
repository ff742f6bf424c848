// Takes 60 s of 16-bit stereo 44,100 Hz noise through the user-wave page's
// import (header, truncation to the limit, stereo, 16 bits, channels,
// padding) and converts the result to "42kHz Stereo" and to "21kHz Mono"
// (interleave, resample, mix). Reports the best time of a few runs, in the
// process (each run resamples: the converters' kept resamplings are emptied
// before it) and as whole processes (this program run once per conversion with
// --once); where sox is on the PATH it times sox doing the same work on the
// same file (the kept frames to 16 bits at the format's rate and channels)
// and prints ours over sox's.
#include "benchnoisewav.h"
#include "benchspread.h"
#include "userwaveimport.h"
#include "userwavepcm.h"
#include "wavinfo.h"
#include "workfolder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

using namespace kez::dman::audio;

namespace {

constexpr int Runs = 3;
constexpr int Seconds = 60;
constexpr int InRate = 44100;

// The two formats measured, by their index in the format table.
constexpr int kBenchFormats[] = {3, 0};

// The page's import of `path`, then its whole conversion to format `format`
// (nothing kept from an earlier run); false when a step fails.
bool importAndConvert(const QString &path, int format)
{
    UserWaveConverter::forgetKeptResamplings();
    UserWaveConverter converter;
    WavInfo info;
    ImportFailure failure;
    if (!readImportWavInfo(path, info, failure))
        return false;
    const QByteArray frames = readImportWave(converter, path, info, 0, failure);
    if (frames.isEmpty())
        return false;
    const PcmPair source = importChannels(frames, info.channels == 1);
    return !converter.convertSource(source, info.samplingRate, formatRate(format), formatStereo(format)).isEmpty();
}

// The processor time of the finished child processes so far, in ms.
double childCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A process run Runs times: the best wall time, and the mean CPU time per run.
struct ProcessTimes
{
    double wallMs = -1;
    double cpuMs = -1;
};

ProcessTimes timeProcess(const QString &program, const QStringList &arguments)
{
    const double cpuBefore = childCpuMs();
    ProcessTimes times;
    times.wallMs = benchBestMs(Runs, [&] { return QProcess::execute(program, arguments) == 0; });
    if (times.wallMs >= 0)
        times.cpuMs = (childCpuMs() - cpuBefore) / Runs;
    return times;
}

QStringList soxArguments(const QString &in, const QString &out, int format)
{
    return {in,
            "-b",
            "16",
            "-r",
            QString::number(formatRate(format)),
            "-c",
            formatStereo(format) ? "2" : "1",
            out,
            "trim",
            "0",
            QString::number(truncationLimit(InRate)) + "s"};
}

void printRatio(const char *what, double ours, double theirs)
{
    if (ours > 0 && theirs > 0)
        std::printf("  ours / sox, %s: %.2f\n", what, ours / theirs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // One conversion in this process, for the whole-process comparison.
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0)
        return importAndConvert(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3])) ? 0 : 1;

    QTemporaryDir dir;
    const QString in = dir.filePath("in.wav");
    if (!dir.isValid() || !writeNoiseWav(in, Seconds, InRate)) {
        std::fprintf(stderr, "cannot write the input file\n");
        return 1;
    }
    const double importMs = benchBestMs(Runs, [&] {
        UserWaveConverter converter;
        WavInfo info;
        ImportFailure failure;
        if (!readImportWavInfo(in, info, failure))
            return false;
        // A failed read gives no frames (the channels would still hold their silence).
        const QByteArray frames = readImportWave(converter, in, info, 0, failure);
        return !frames.isEmpty() && !importChannels(frames, false).first.isEmpty();
    });
    std::printf("user-wave import of %d s stereo 44100 Hz (kept %u frames): %.1f ms\n", Seconds,
                truncationLimit(InRate), importMs);
    // Where the conversion's work files go (TMPDIR set sends them to that folder).
    const QString memoryBacked = WorkFolder::fastFolder();
    std::printf("work folder: %s (memory-backed folder: %s)\n", qPrintable(WorkFolder::forBytes(0)),
                memoryBacked.isEmpty() ? "none" : qPrintable(memoryBacked));

    const QString sox = QStandardPaths::findExecutable("sox");
    if (sox.isEmpty())
        std::printf("sox is not on the PATH: no comparison\n");
    const QString self = QCoreApplication::applicationFilePath();
    for (const int format : kBenchFormats) {
        const char *name = UserWaveFormats[size_t(format)].text;
        const double inProcess = benchBestMs(Runs, [&] { return importAndConvert(in, format); });
        const ProcessTimes ours = timeProcess(self, {"--once", in, QString::number(format)});
        std::printf("import and convert to \"%s\": %.1f ms in the process (each run a whole conversion, "
                    "no kept resampling); as a process %.1f ms wall, %.1f ms CPU\n",
                    name, inProcess, ours.wallMs, ours.cpuMs);
        if (sox.isEmpty())
            continue;
        const ProcessTimes theirs = timeProcess(sox, soxArguments(in, dir.filePath("sox.wav"), format));
        std::printf("  sox, same work: %.1f ms wall, %.1f ms CPU\n", theirs.wallMs, theirs.cpuMs);
        printRatio("in the process against sox's wall time", inProcess, theirs.wallMs);
        printRatio("processes, wall", ours.wallMs, theirs.wallMs);
        printRatio("processes, CPU", ours.cpuMs, theirs.cpuMs);
    }
    return 0;
}
