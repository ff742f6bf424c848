// An individual parameter send that answers no particular request.
#include "fuzzsupport.h"
#include "ipsdecoder.h"
#include "msgerror.h"

using namespace kez::dman::sysex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    IPSDecoder decoder;
    try {
        decoder.decode(kez::fuzz::toByteArray(data, size));
    } catch (const msg_error &) {
    }
    return 0;
}
