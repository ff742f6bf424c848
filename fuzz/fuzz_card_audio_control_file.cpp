// The card's audio control file. Whatever the bytes, parsing gives 0 or 3, and
// what is written back reads back to as many entries and the same end mark,
// and is written again byte for byte (data names come back blank-filled).
#include "cardaudiocontrolfile.h"
#include "fuzzsupport.h"

#include <cstdlib>

using kez::dman::file::CardAudioControlFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CardAudioControlFile file;
    const int result = file.parse(kez::fuzz::toByteArray(data, size));
    if (result != 0 && result != 3)
        abort();
    if (!file.validate())
        abort();
    QByteArray saved;
    file.serialise(saved);
    CardAudioControlFile reread;
    if (reread.parse(saved) != 0 || reread.entries().size() != file.entries().size()
        || !(reread.endMark() == file.endMark()))
        abort();
    QByteArray again;
    reread.serialise(again);
    if (again != saved)
        abort();
    for (int i = 0; i < file.entries().size(); ++i)
        (void)file.entryAt(i).filePath(QDir(QStringLiteral("/card/MUSICDAT")));
    (void)file.uniqueDataName(QStringLiteral("SONG"));
    return 0;
}
