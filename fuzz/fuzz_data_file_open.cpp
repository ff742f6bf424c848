// A data file opened for any category and model. The first byte chooses the
// category (low four bits; numbers past the list stand for no category), the
// model (bit 4) and whether the container's CRC is made to match (bit 5); the
// rest is the file image. A file that opens must be saved to an image that
// opens again.
#include "datacategory.h"
#include "datafuzzsupport.h"
#include "fuzzsupport.h"
#include "keyboardinfo.h"
#include "opendatafile.h"

#include <cstdlib>

using namespace kez::dman;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QList<const data::DataCategory *> &categories = kez::fuzz::allDataCategories();
    const int index = data[0] & 0x0F;
    const data::DataCategory *category = index < categories.size() ? categories.at(index) : nullptr;
    const data::KeyboardInfo *model = kez::fuzz::allModels().at((data[0] >> 4) & 1);
    data::setCurrentKeyboardInfo(model);
    QByteArray image = kez::fuzz::toByteArray(data + 1, size - 1);
    if (data[0] & 0x20)
        kez::fuzz::fixContainerCrc(image);

    int result = -1;
    const QSharedPointer<file::AbstractFile> opened = file::openDataFile(category, model->modelId(), image, &result);
    if ((result == 0) != !opened.isNull())
        abort();
    if (opened) {
        (void)category->transferItems(opened.data(), 0);
        QByteArray saved;
        opened->serialise(saved);
        if (!file::openDataFile(category, model->modelId(), saved, &result) || result != 0)
            abort();
    }
    data::setCurrentKeyboardInfo(nullptr);
    return 0;
}
