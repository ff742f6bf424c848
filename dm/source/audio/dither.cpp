#include "dither.h"

#include <QRandomGenerator>
#include <QTime>

namespace kez::dman::audio {

namespace {

struct ThreadDither
{
    QRandomGenerator generator;
    bool seeded = false;
    int override = -1;
};

ThreadDither &threadDither()
{
    thread_local ThreadDither dither;
    return dither;
}

} // namespace

void seedDither()
{
    ThreadDither &dither = threadDither();
    dither.generator.seed(quint32(QTime::currentTime().msec()));
    dither.seeded = true;
}

int nextDitherValue()
{
    ThreadDither &dither = threadDither();
    if (dither.override >= 0)
        return dither.override;
    if (!dither.seeded)
        seedDither();
    return int(dither.generator.bounded(32768));
}

void setDitherOverride(int value)
{
    threadDither().override = value;
}

} // namespace kez::dman::audio
