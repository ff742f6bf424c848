#pragma once

#include "userwavepcm.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

// How far a decoded 16-bit channel strays from its original: the largest
// sample error close to the splits' points (where a tone file patches sample
// pairs before coding) and the largest one elsewhere in the original's length.
namespace splitsampleerrors {

// The NDPCM codec's own error on the test waves (sines well below full scale).
constexpr int kCodecTolerance = 64;

struct Errors
{
    int nearSplits = 0;
    int elsewhere = 0;
};

// Frames within `reach` of a split's start, loop or end count as near it.
inline Errors compare(const QByteArray &original, const QByteArray &decoded,
                      const QList<kez::dman::audio::SplitPoints> &splits, qint64 reach = 4)
{
    const auto near = [&splits, reach](qint64 frame) {
        return std::any_of(splits.cbegin(), splits.cend(), [frame, reach](const kez::dman::audio::SplitPoints &points) {
            for (const qint64 point : {qint64(points.start), qint64(points.loop), qint64(points.end)}) {
                if (std::abs(frame - point) <= reach)
                    return true;
            }
            return false;
        });
    };
    const auto sample = [](const QByteArray &pcm, qint64 frame) {
        return 2 * frame + 2 <= pcm.size() ? int(qFromLittleEndian<qint16>(pcm.constData() + 2 * frame)) : 0;
    };
    Errors errors;
    for (qint64 frame = 0; frame < original.size() / 2; ++frame) {
        const int error = std::abs(sample(original, frame) - sample(decoded, frame));
        int &worst = near(frame) ? errors.nearSplits : errors.elsewhere;
        worst = std::max(worst, error);
    }
    return errors;
}

} // namespace splitsampleerrors
