// Standard MIDI files to phrase data. The first byte chooses the channel (low
// four bits) and one kind of event to leave out (high four bits; 10 and above
// keep every kind); the rest is the file, converted under every start and end
// rule. A converted image must be a complete phrase file.
#include "fuzzsupport.h"
#include "phraseconverter.h"

#include <QBuffer>
#include <QtEndian>

#include <cstdlib>

using kez::dman::etc::PhraseConverter;
using kez::dman::etc::PhraseConvertSetting;

namespace {

constexpr int HeaderSize = 30;
constexpr int RecordSize = 5;

void checkImage(const QByteArray &image)
{
    if (image.size() < HeaderSize + 2 * RecordSize || image.size() > HeaderSize + PhraseConverter::MaxRecordBytes
        || (image.size() - HeaderSize) % RecordSize != 0 || !image.startsWith("PVRN")
        || qFromLittleEndian<quint32>(image.constData() + 4) != quint32(image.size()))
        abort();
    for (int i = 18; i < HeaderSize; ++i) {
        if (image[i] < 0x20 || image[i] > 0x7E)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    PhraseConvertSetting setting;
    setting.channel = data[0] & 0x0F;
    setting.validEvents.remove(PhraseConvertSetting::Event(data[0] >> 4));
    const QByteArray midi = kez::fuzz::toByteArray(data + 1, size - 1);
    PhraseConverter converter;
    for (uint start = 0; start <= 4; ++start) {
        for (uint end = 0; end <= 2; ++end) {
            setting.start = start;
            setting.end = end;
            QBuffer device;
            device.setData(midi);
            device.open(QIODevice::ReadOnly);
            QByteArray image;
            const PhraseConverter::Result result = converter.convert(setting, device, image);
            if (result == PhraseConverter::Success)
                checkImage(image);
            else if (!image.isEmpty() || result < PhraseConverter::ConvertError
                     || result > PhraseConverter::FileFormatError)
                abort();
        }
    }
    return 0;
}
