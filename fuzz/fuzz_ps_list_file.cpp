// A name list file. A list that is written back (one without comments or
// groups) must read back with the same names, as long as they are valid text
// (a file with a UTF-16 or UTF-32 byte order mark can decode to lone surrogates,
// which no encoding keeps) and the first does not begin with U+FEFF (written
// out, it reads back as a byte order mark and is dropped, as text readers do).
#include "fuzzsupport.h"
#include "pslistfile.h"

#include <QFile>

#include <cstdlib>

using namespace kez::ted::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = kez::fuzz::writeScratchFile(QStringLiteral("names.lst"),
                                                     kez::fuzz::toByteArray(data, size));
    PsListFile list;
    try {
        list.load(path);
    } catch (QFile::FileError) {
        return 0;
    }
    if (list.isStructured())
        return 0;
    if (!list.lines().isEmpty() && list.lines().constFirst().startsWith(QChar(0xFEFF)))
        return 0;
    for (const QString &line : list.lines()) {
        if (!QStringView(line).isValidUtf16())
            return 0;
    }
    const QString savedPath = kez::fuzz::scratchPath(QStringLiteral("saved.lst"));
    PsListFile saved;
    try {
        list.save(savedPath);
        saved.load(savedPath);
    } catch (QFile::FileError) {
        abort();
    }
    if (saved.lines() != list.lines())
        abort();
    return 0;
}
