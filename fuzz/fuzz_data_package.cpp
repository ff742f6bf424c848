// A package list (".cpk") read for either model. The first byte chooses the
// model; the rest is the file. Every query runs over the elements, and the list
// saved and loaded again must hold the same elements.
#include "datacategory.h"
#include "datafuzzsupport.h"
#include "datapackage.h"
#include "fuzzsupport.h"
#include "keyboardinfo.h"

#include <cstdlib>

using namespace kez::dman::data;

namespace {

bool sameElements(const QList<DataPackageElement> &a, const QList<DataPackageElement> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].category != b[i].category || a[i].number != b[i].number || a[i].path != b[i].path)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const auto &categories = kez::fuzz::allDataCategories();
    const KeyboardInfo *model = kez::fuzz::allModels().at(data[0] & 1);
    setCurrentKeyboardInfo(model);
    const QString path = kez::fuzz::writeScratchFile(QStringLiteral("list.cpk"),
                                                     kez::fuzz::toByteArray(data + 1, size - 1));
    DataPackage package;
    if (package.load(path)) {
        for (const DataPackageElement &element : package.elements())
            (void)package.contains(element.category, element.number);
        for (const DataCategory *category : categories)
            (void)DataPackage::pathsByNumber(package.elementsOfCategory(category), model, category);

        const QString savedPath = kez::fuzz::scratchPath(QStringLiteral("saved.cpk"));
        DataPackage reloaded;
        if (!package.save(savedPath) || !reloaded.load(savedPath)
            || !sameElements(reloaded.elements(), package.elements()))
            abort();
    }
    setCurrentKeyboardInfo(nullptr);
    return 0;
}
