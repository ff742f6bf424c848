/*
 * Gives fuzzing code the lists of data categories and keyboard models, each built on first use and
 * then shared, and rewrites the CRC field of a container image to match its contents.
 */
#include "datafuzzsupport.h"

#include "binaryfields.h"
#include "datacategories.h"
#include "dataresources.h"
#include "mxq60info.h"
#include "mxq70info.h"
#include "psresources.h"
#include "tonedatacategories.h"

namespace kez::fuzz {

using namespace dman::data;

const QList<const DataCategory *> &allDataCategories()
{
    // The static initializer runs once, even with concurrent callers, and sets up both resource
    // sets before it asks for the category instances.
    static const QList<const DataCategory *> categories = [] {
        initDataResources();
        dman::sysex::initPsResources();
        return QList<const DataCategory *>{
            AllDataCategory::instance(),     SpecDataCategory::instance(),
            ArpeggioDataCategory::instance(), PhraseDataCategory::instance(),
            StepSeqChainDataCategory::instance(), StepSeqDataCategory::instance(),
            DspDataCategory::instance(),     PatchDataCategory::instance(),
            DrawbarDataCategory::instance(), DrumDataCategory::instance(),
            MelodyDataCategory::instance(),  SamplingDataCategory::instance(),
            LayerToneDataCategory::instance(), SynthDataCategory::instance(),
        };
    }();
    return categories;
}

const QList<const KeyboardInfo *> &allModels()
{
    static const QList<const KeyboardInfo *> models = {Mxq60Info::instance(), Mxq70Info::instance()};
    return models;
}

// Changes `image` in place, or leaves it untouched when it is too short or its entry table does
// not fit.
void fixContainerCrc(QByteArray &image)
{
    constexpr int ClassIdOffset = 8;
    constexpr int CrcOffset = 12;
    constexpr int SingleBodyStart = 28;
    constexpr int EntryCountOffset = 20;
    constexpr int EntryTableOffset = 24;
    constexpr int EntryRowBytes = 8;
    if (image.size() < SingleBodyStart)
        return;
    qint64 regionStart = SingleBodyStart;
    // With class id 1 the summed region starts behind an entry table: 3 entries give 24 + 8 * 3 =
    // 48. Otherwise it starts at 28.
    if (dman::file::readInt32Le(image, ClassIdOffset) == 1) {
        // Held in 64 bits so that a huge count from the image cannot overflow the multiplication
        // below.
        const qint64 count = dman::file::readInt32Le(image, EntryCountOffset);
        regionStart = EntryTableOffset + EntryRowBytes * count;
        // A table that ends exactly at the end of the image is accepted; the CRC is then that of
        // no bytes.
        if (count < 0 || regionStart > image.size())
            return;
    }
    QByteArray crc;
    dman::file::appendInt32Le(crc, qint32(dman::file::zlibCrc32(image.mid(regionStart))));
    // Replaces as many bytes as it inserts, so the image keeps its length. The field at 12 lies
    // before the summed region, so writing it does not alter the sum.
    image.replace(CrcOffset, crc.size(), crc);
}

} // namespace kez::fuzz
