#pragma once

#include <QtGlobal>

namespace kez::ted::data {

// An unsigned 16-bit pitch centred on 0x8000, shown as a coarse dial in steps
// of `step()` (centred on 64) and a fine dial 256..768 centred on 512.
class StepCoarseFineConverter
{
public:
    int step() const { return Step; }
    static int center() { return 0x8000; }
    static int maxCoarse() { return 63; }
    static int minCoarse() { return -64; }

    // No clamp: values from 0xFF01 up give coarse 128.
    void split(int value, qint64 *coarse, qint64 *fine) const;
    // Only the low 32 bits of each argument count; the result is sign-extended.
    qint64 join(qint64 coarse, qint64 fine) const;

private:
    static constexpr int Step = 512;
};

} // namespace kez::ted::data
