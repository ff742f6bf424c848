// A parameter-set text file loaded into a container of any category. The
// first byte chooses the category; the rest is the file. Each stored value is
// then read back through the conversions, and the container saved and loaded
// again must hold the same values (as long as they are valid text and the
// first path does not begin with U+FEFF, as for name lists).
#include "fuzzsupport.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psresources.h"

#include <QFile>

#include <cstdlib>

using namespace kez::ted::data;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr PS::Category Categories[] = {
    PS::System, PS::Patch, PS::Tone, PS::Piano, PS::Melody, PS::Drum, PS::Drawbar, PS::LayerTone,
    PS::Synth, PS::Sampling, PS::Split, PS::Inst, PS::WaveParam, PS::WaveData, PS::Fxu,
    PS::Keyscanner, PS::ScaleTune, PS::Dsp, PS::All, PS::Sequence, PS::Registration, PS::Rhythm,
    PS::MusicPreset, PS::StepSeq, PS::StepSeqChain, PS::ArpeggioDir, PS::PhraseDir, PS::Spec,
    PS::LcdController};
constexpr size_t CategoryCount = sizeof Categories / sizeof Categories[0];
// Values read back per input; a long file is still loaded whole.
constexpr int MaxReadBack = 64;

bool writtenBackUnchanged(const PsDataContainer::ValueMap &values)
{
    if (!values.isEmpty() && values.firstKey().startsWith(QChar(0xFEFF)))
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!QStringView(it.key()).isValidUtf16() || !QStringView(it.value()).isValidUtf16())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = [] {
        kez::dman::sysex::initPsResources();
        PsItemStringTable::initialize();
        return true;
    }();
    (void)initialised;
    if (size < 1)
        return 0;
    const PS::Category category = Categories[data[0] % CategoryCount];
    const QString path = kez::fuzz::writeScratchFile(QStringLiteral("set.txt"),
                                                     kez::fuzz::toByteArray(data + 1, size - 1));
    PsDataContainer container(category);
    try {
        container.loadFromFile(path, QStringLiteral("Fuzz"), PS::User, 0);
    } catch (QFile::FileError) {
        abort(); // the file was just written
    }

    int read = 0;
    for (auto it = container.values().cbegin(); it != container.values().cend() && read < MaxReadBack; ++it, ++read) {
        PsKeyParts parts;
        container.parseKey(it.key(), &parts);
        (void)container.value(it.key());
        (void)container.defaultText(it.key());
        (void)container.valueToText(category, it.key(), container.value(it.key()));
    }

    if (!writtenBackUnchanged(container.values()))
        return 0;
    const QString savedPath = kez::fuzz::scratchPath(QStringLiteral("saved.txt"));
    PsDataContainer reloaded(category);
    try {
        container.saveToFile(savedPath);
        reloaded.loadFromFile(savedPath, QStringLiteral("Fuzz"), PS::User, 0);
    } catch (QFile::FileError) {
        abort();
    }
    if (reloaded.values() != container.values())
        abort();
    return 0;
}
