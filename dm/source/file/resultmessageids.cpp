/*
 * Translates result codes into message ids through one table per operation, all read by lookUp().
 */
#include "resultmessageids.h"

#include <array>
#include <cstddef>

namespace kez::dman::gui {

namespace {

// Ids of codes 0 .. N-1; the last element answers every other code.
template <std::size_t N>
int lookUp(const std::array<int, N> &ids, int result)
{
    // The cast turns -1 into a huge value, so one comparison catches both ends. For file results
    // code 4 gives id 7, while 6 or -1 falls to the last element, 0.
    const unsigned code = static_cast<unsigned>(result);
    return code < N - 1 ? ids[code] : ids[N - 1];
}

constexpr std::array<int, 7> FileResultIds{0, 2, 3, 4, 7, 8, 0};
constexpr std::array<int, 5> SdCopyResultIds{0, 6, 7, 3, 10};
constexpr std::array<int, 8> WaveConvertResultIds{0, 0, 5, 3, 6, 7, 3, 0};
constexpr std::array<int, 4> CopyResultIds{0, 3, 6, 0};

} // namespace

int fileResultMessageId(int result)
{
    return lookUp(FileResultIds, result);
}

int sdCopyResultMessageId(int result)
{
    return lookUp(SdCopyResultIds, result);
}

int waveConvertResultMessageId(int result)
{
    return lookUp(WaveConvertResultIds, result);
}

int copyResultMessageId(int result)
{
    return lookUp(CopyResultIds, result);
}

} // namespace kez::dman::gui
