// A value list file named by the settings (the LFO wave list here; the table
// lists share the same reader), then every conversion through its texts.
#include "fuzzsupport.h"
#include "psitemstringtable.h"
#include "toneeditorsettings.h"

using namespace kez::ted::data;
using kez::dman::sysex::PS::Category;

namespace {
constexpr Category ListCategory = kez::dman::sysex::PS::Tone;
constexpr int ListId = 1;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ToneEditorSettings *const settings = [] {
        g_toneEditorSettings = new ToneEditorSettings(QString(), false);
        return g_toneEditorSettings;
    }();
    settings->cache[QStringLiteral("LfoWaveListPath")] =
        kez::fuzz::writeScratchFile(QStringLiteral("values.lst"), kez::fuzz::toByteArray(data, size));

    PsItemStringTable::setLfoWaveItems(ListCategory, ListId);
    const QStringList texts = PsItemStringTable::texts(ListCategory, ListId);
    for (int value = -1; value <= int(texts.size()); ++value)
        (void)PsItemStringTable::toString(ListCategory, ListId, value);
    for (const QString &text : texts)
        (void)PsItemStringTable::fromString(ListCategory, ListId, text);
    return 0;
}
