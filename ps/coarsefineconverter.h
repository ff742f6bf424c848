#pragma once

#include <QtGlobal>

namespace kez::ted::data {

// A 16-bit pitch made of 7 coarse bits (two's complement) above 9 fine bits,
// shown as a coarse dial 1..127 centred on 64 and a fine dial 0..1023 centred
// on 512. The nearer coarse position wins, so the fine mostly stays in 257..768.
class CoarseFineConverter
{
public:
    static constexpr int fineBits = 9;

    void split(uint value, qint64 *coarse, qint64 *fine) const;
    qint64 join(qint64 coarse, qint64 fine) const;

    static int maxCoarse() { return 63; }
    static int minCoarse() { return -64; }
};

} // namespace kez::ted::data
