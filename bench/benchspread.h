#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <ctime>
#include <limits>

// Median and range of the figures of several passes of a benchmark.
struct BenchSpread
{
    double median = 0;
    double min = 0;
    double max = 0;

    static BenchSpread of(QList<double> figures)
    {
        if (figures.isEmpty())
            return {};
        std::sort(figures.begin(), figures.end());
        const qsizetype middle = figures.size() / 2;
        const double median = figures.size() % 2 ? figures.at(middle)
                                                 : (figures.at(middle - 1) + figures.at(middle)) / 2;
        return {median, figures.first(), figures.last()};
    }
};

// CPU time of the calling thread in nanoseconds: the program's own share of
// a measured span, without the time it waits for others.
inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Milliseconds per call of `step`, over `passes` passes of `callsPerPass`
// calls each: the median and range of the passes.
template<typename Step>
BenchSpread benchMsPerCall(int passes, int callsPerPass, Step step)
{
    QList<double> msPerCall;
    for (int pass = 0; pass < passes; ++pass) {
        QElapsedTimer clock;
        clock.start();
        for (int call = 0; call < callsPerPass; ++call)
            step();
        msPerCall.append(double(clock.nsecsElapsed()) / 1e6 / callsPerPass);
    }
    return BenchSpread::of(msPerCall);
}

// The best wall time of `runs` calls of `run`, in ms; -1 as soon as a call
// fails (returns false).
template<typename Run>
double benchBestMs(int runs, Run run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!run())
            return -1;
        best = std::min(best, double(clock.nsecsElapsed()) / 1e6);
    }
    return best;
}
