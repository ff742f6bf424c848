// An individual parameter send checked against the request it must answer.
// Input: one byte n, then n bytes of request, then the received message.
#include "fuzzsupport.h"
#include "ipsdecoder.h"
#include "msgerror.h"

using namespace kez::dman::sysex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t requestLength = qMin<size_t>(data[0], size - 1);
    IPSDecoder decoder;
    decoder.setExpectedRequest(kez::fuzz::toByteArray(data + 1, requestLength));
    try {
        decoder.decode(kez::fuzz::toByteArray(data + 1 + requestLength, size - 1 - requestLength));
    } catch (const msg_error &) {
    }
    return 0;
}
