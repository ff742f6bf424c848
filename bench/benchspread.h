#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <ctime>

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

// Calls `call` `callsPerPass` times in each of `passes` passes and gives the
// spread of the passes' milliseconds per call.
template <typename Call>
BenchSpread msPerCall(int passes, int callsPerPass, Call call)
{
    QList<double> figures;
    for (int pass = 0; pass < passes; ++pass) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < callsPerPass; ++i)
            call();
        figures.append(double(clock.nsecsElapsed()) / 1e6 / callsPerPass);
    }
    return BenchSpread::of(figures);
}

// CPU time of the calling thread in nanoseconds: the program's own share of
// a measured span, without the time it waits for others.
inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
