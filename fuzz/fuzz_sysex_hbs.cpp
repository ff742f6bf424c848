// A bulk data packet. The first byte chooses whether the packet's checksum is
// made to match before decoding (odd) or left as it came (even), so that the
// length checks and the unpacking behind the checksum get fuzzed too.
#include "crc32.h"
#include "fuzzsupport.h"
#include "hbsdecoder.h"
#include "msgerror.h"
#include "sysexmessage.h"

using namespace kez::dman::sysex;

namespace {

constexpr int ChecksumBytes = 5;

void fixChecksum(QByteArray &msg)
{
    const int checksumOffset = int(msg.size()) - ChecksumBytes - 1;
    if (checksumOffset < 1)
        return;
    QByteArray checksum;
    appendValue(checksum, 32, crc32(msg.mid(1, checksumOffset - 1)));
    msg.replace(checksumOffset, ChecksumBytes, checksum);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    QByteArray msg = kez::fuzz::toByteArray(data + 1, size - 1);
    if (data[0] & 1)
        fixChecksum(msg);
    HBSDecoder decoder;
    try {
        decoder.decode(msg);
    } catch (const msg_error &) {
    }
    return 0;
}
