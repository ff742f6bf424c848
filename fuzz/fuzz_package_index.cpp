// The index of a package: the input becomes the archive's "package.dat", next
// to a few slot entries that an index may name.
#include "fuzzsupport.h"
#include "packagefuzzsupport.h"
#include "ziparchives.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QPair<QByteArray, QByteArray>> entries{{"package.dat", kez::fuzz::toByteArray(data, size)}};
    entries += kez::fuzz::packageSlotEntries();
    const QString path = kez::fuzz::scratchPath(QStringLiteral("index.pkg"));
    QFile::remove(path);
    if (!writeTestArchive(path, entries, true))
        qFatal("cannot write the package archive");
    kez::fuzz::exercisePackage(path);
    return 0;
}
