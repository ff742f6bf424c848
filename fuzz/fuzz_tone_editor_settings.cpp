// The tone editor's two settings files, both given the input, read and then
// written back.
#include "fuzzsupport.h"
#include "toneeditorsettings.h"

using namespace kez::ted::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = kez::fuzz::toByteArray(data, size);
    const QString path = kez::fuzz::writeScratchFile(QStringLiteral("editor.ini"), bytes);
    kez::fuzz::writeScratchFile(QStringLiteral("editor.user.ini"), bytes);
    ToneEditorSettings settings(path, true);
    (void)settings.cache.size();
    return 0;
}
