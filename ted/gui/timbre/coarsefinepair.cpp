/*
 * Translates between one stored pitch text and two fader positions. show() splits the text onto
 * the faders, while storedText() and isLimited() both work from shownSum(), which reads the faders
 * back; the pair keeps no value of its own. Every fader move made here sits inside a write block.
 */
#include "coarsefinepair.h"

#include "coarsefineconverter.h"
#include "simplefader.h"
#include "writeblockscope.h"

#include <algorithm>

namespace kez::ted::gui {

namespace {

// The signed 16-bit pitch a pair may store.
constexpr qint64 kCoarseFinePairLowest = -32768;
constexpr qint64 kCoarseFinePairHighest = 32767;

} // namespace

CoarseFinePair::CoarseFinePair(SimpleFader *coarse, SimpleFader *fine, quint64 coarseMinimum)
    : m_coarse(coarse)
    , m_fine(fine)
    , m_coarseMinimum(coarseMinimum)
{
}

void CoarseFinePair::setUp(data::PsDataContainer *container) const
{
    // Narrowing and centring move the faders; that is no edit, whatever the
    // container allows at this moment.
    WriteBlockScope writeBlock(container);
    m_coarse->setRange(m_coarseMinimum, CoarseMaximum);
    m_coarse->setDisplayOffset(qint64(CoarseCentre));
    m_coarse->setValue(CoarseCentre);
    m_fine->setRange(0, FineMaximum);
    m_fine->setDisplayOffset(qint64(FineCentre));
    m_fine->setValue(FineCentre);
}

bool CoarseFinePair::holds(const EditorPartsMixin *part) const
{
    return part == m_coarse || part == m_fine;
}

void CoarseFinePair::show(const QString &stored, data::PsDataContainer *container) const
{
    qint64 coarse = qint64(CoarseCentre);
    qint64 fine = qint64(FineCentre);
    data::CoarseFineConverter().split(quint16(stored.toUInt()), &coarse, &fine);
    WriteBlockScope writeBlock(container);
    m_coarse->setValue(quint64(coarse));
    m_fine->setValue(quint64(fine));
}

qint64 CoarseFinePair::shownSum() const
{
    constexpr qint64 step = qint64(1) << data::CoarseFineConverter::fineBits;
    // Raw positions become signed offsets first: coarse 65 and fine 500 give 512 × 1 - 12 = 500.
    const qint64 coarse = qint64(m_coarse->value()) - qint64(CoarseCentre);
    const qint64 fine = qint64(m_fine->value()) - qint64(FineCentre);
    return step * coarse + fine;
}

QString CoarseFinePair::storedText() const
{
    // A negative pitch wraps to its two's complement: a sum of -1 is stored as "65535".
    const qint64 pitch = std::clamp<qint64>(shownSum(), kCoarseFinePairLowest, kCoarseFinePairHighest);
    return QString::number(quint16(pitch));
}

bool CoarseFinePair::isLimited() const
{
    // Within the fader ranges the top is exact, 512 × 63 + 511 = 32767, so only the low end can be
    // passed: raw 0 and 0 give -33280.
    const qint64 sum = shownSum();
    return sum < kCoarseFinePairLowest || sum > kCoarseFinePairHighest;
}

} // namespace kez::ted::gui
