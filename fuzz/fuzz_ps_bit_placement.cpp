// A parameter-set blob as the instrument sends it. The first byte is the
// category, the rest the blob. Decoded values encoded again must decode to
// the same values.
#include "fuzzsupport.h"
#include "psbitplacement.h"

#include <cstdlib>

using namespace kez::ted::data;
using kez::dman::sysex::PS::Category;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const auto category = Category(data[0]);
    const QByteArray blob = kez::fuzz::toByteArray(data + 1, size - 1);
    const PsValueList values = decodePsBlobToList(category, blob);
    const QByteArray encoded = encodePsBlob(category, values, psBlobAlignment(category));
    if (decodePsBlobToList(category, encoded) != values)
        abort();
    (void)decodePsBlob(category, blob);
    return 0;
}
