// A package file as it lies on disk: the input is the zip archive itself.
#include "fuzzsupport.h"
#include "packagefuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kez::fuzz::exercisePackage(
        kez::fuzz::writeScratchFile(QStringLiteral("archive.pkg"), kez::fuzz::toByteArray(data, size)));
    return 0;
}
