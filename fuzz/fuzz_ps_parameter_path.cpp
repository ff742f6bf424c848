// A parameter path read from a parameter-set text. The first byte is the
// category, the rest the path in UTF-8. A parsed path written back and parsed
// again must give the same parts.
#include "fuzzsupport.h"
#include "psparameterpath.h"

#include <cstdlib>

using namespace kez::ted::data;
using kez::dman::sysex::PS::Category;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const auto category = Category(data[0]);
    const QString key = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    PsKeyParts parts;
    parseKey(category, key, &parts);
    PsKeyParts again;
    parseKey(category, makeKey(category, parts.id, parts.blocks, parts.index), &again);
    if (again.id != parts.id || again.blocks != parts.blocks || again.index != parts.index)
        abort();
    (void)parameterIdOfKey(category, key);
    return 0;
}
