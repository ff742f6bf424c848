// A name list file.
#include "fuzzsupport.h"
#include "pslistfile.h"

#include <QFile>

using namespace kez::ted::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = kez::fuzz::writeScratchFile(QStringLiteral("names.lst"),
                                                     kez::fuzz::toByteArray(data, size));
    PsListFile list;
    try {
        list.load(path);
    } catch (QFile::FileError) {
    }
    return 0;
}
