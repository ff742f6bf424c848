/*
 * Splits a pitch into a coarse and a fine dial position and joins them again.
 */
#include "stepcoarsefineconverter.h"

namespace kez::ted::data {
namespace {
constexpr qint64 StepCoarseCenter = 64;
} // namespace

void StepCoarseFineConverter::split(int value, qint64 *coarse, qint64 *fine) const
{
    const qint64 offset = qint64(value) - center();
    qint64 steps = offset / Step;
    qint64 rest = offset % Step;
    // Rounds to the nearest step: an offset of 300 becomes one step and -212, so coarse 65 and
    // fine 300. An offset of exactly 256 stays in its step.
    if (rest < -(Step / 2)) {
        steps -= 1;
        rest += Step;
    } else if (rest > Step / 2) {
        steps += 1;
        rest -= Step;
    }
    *coarse = steps + StepCoarseCenter;
    *fine = rest + Step;
}

qint64 StepCoarseFineConverter::join(qint64 coarse, qint64 fine) const
{
    const qint64 value = qint64(Step) * (qint32(coarse) - StepCoarseCenter) + (qint32(fine) - Step) + center();
    return qint32(quint32(value));
}

} // namespace kez::ted::data
