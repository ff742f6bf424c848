// The index of a package: the input becomes the archive's "package.dat", next
// to a few slot entries that an index may name.
#include "fuzzsupport.h"
#include "packagefuzzsupport.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QPair<QString, QByteArray>> entries{{QStringLiteral("package.dat"),
                                               kez::fuzz::toByteArray(data, size)}};
    entries += kez::fuzz::packageSlotEntries();
    const QString path = kez::fuzz::scratchPath(QStringLiteral("index.pkg"));
    QFile::remove(path);
    if (!kez::fuzz::writeZip(path, entries))
        qFatal("cannot write the package archive");
    kez::fuzz::exercisePackage(path);
    return 0;
}
