// Any received bytes: the kind byte and the shared field reader that every
// decoder reads numbers with. The first two bytes choose the field's offset and
// width; the message is the whole input.
#include "fuzzsupport.h"
#include "msgerror.h"
#include "sysexmessage.h"

using namespace kez::dman::sysex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray msg = kez::fuzz::toByteArray(data, size);
    try {
        messageKind(msg);
    } catch (const msg_error &) {
    }
    if (size >= 2)
        (void)readValue(msg, int(int8_t(data[0])), data[1]);
    return 0;
}
