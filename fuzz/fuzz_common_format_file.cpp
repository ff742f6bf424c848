// A file of the older common format (DSP settings with their "DS7F" tag). The
// first byte chooses the model; the rest is the file image. An accepted image
// must be written back byte for byte; then its record is upgraded.
#include "datafuzzsupport.h"
#include "dspdatafile.h"
#include "fuzzsupport.h"
#include "keyboardinfo.h"

#include <cstdlib>

using namespace kez::dman;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    (void)kez::fuzz::allDataCategories();
    data::setCurrentKeyboardInfo(kez::fuzz::allModels().at(data[0] & 1));
    const QByteArray image = kez::fuzz::toByteArray(data + 1, size - 1);
    file::DspDataFile file;
    if (file.parse(image) == 0) {
        (void)file.validate();
        QByteArray saved;
        file.serialise(saved);
        if (saved != image)
            abort();
        (void)file.convertFormat(1);
        file.serialise(saved);
    }
    data::setCurrentKeyboardInfo(nullptr);
    return 0;
}
