#include "coarsefineconverter.h"

namespace kez::ted::data {
namespace {
constexpr qint64 Step = qint64(1) << CoarseFineConverter::fineBits;
constexpr qint64 Half = Step / 2;
constexpr qint64 CoarseCenter = 64;
constexpr qint64 TopCoarse = 63;
} // namespace

void CoarseFineConverter::split(uint value, qint64 *coarse, qint64 *fine) const
{
    qint64 high = value >> fineBits;
    qint64 low = value & (Step - 1);
    if (low > Half && high == TopCoarse) {
        // The top coarse position cannot move up; its fine goes past the band.
        *coarse = 2 * CoarseCenter - 1;
        *fine = low + Step;
        return;
    }
    // The nearer coarse position wins; the most negative one always moves up.
    if (low > Half || high == CoarseCenter) {
        high += 1;
        low -= Step;
    }
    *coarse = high <= TopCoarse ? high + CoarseCenter : high - CoarseCenter;
    *fine = low + Step;
}

qint64 CoarseFineConverter::join(qint64 coarse, qint64 fine) const
{
    qint64 high = coarse - CoarseCenter;
    qint64 low = fine - Step;
    if (low < 0) {
        high -= 1;
        low += Step;
    }
    return ((high & 0x7F) << fineBits) | (low & (Step - 1));
}

} // namespace kez::ted::data
