/*
 * Fixes what each kind of container is called and which entries it holds. A constructor passes its
 * kind constant to DescribedQzFile, which answers the fixed getters from it, while the entryIds()
 * overrides give the entry order for tones, backups and user waves. createDataFile() goes the
 * other way, from a category number to a new object. Backups also depend on the model in use,
 * which is asked again on each call.
 */
#include "qzdatafiles.h"

#include "keyboardinfo.h"
#include "pstypes.h"
#include "qzdspdatafile.h"
#include "qzperformancedatafile.h"
#include "qzsynthdatafile.h"

#include <algorithm>

namespace kez::dman::file {

namespace PS = sysex::PS;

namespace {

// DescribedQzFile keeps only a pointer to its kind, so these must live as long as any container
// does; a temporary would leave the pointer dangling.
constexpr QzFileKind AllKind{"All-Data File", "ZAL", PS::All};
constexpr QzFileKind LayerToneKind{"Zev-Layer Tone File", "ZLT", PS::LayerTone};
constexpr QzFileKind DrawbarKind{"Drawbar-Organ Tone File", "ZDO", PS::Drawbar};
constexpr QzFileKind MelodyKind{"PCM-Melody Tone File", "ZTN", PS::Melody};
constexpr QzFileKind DrumKind{"PCM-Drum Tone File", "ZDR", PS::Drum};
constexpr QzFileKind SamplingKind{"User-Wave Tone File", "ZWT", PS::Sampling};
constexpr QzFileKind PhraseKind{"Phrase File", "ZPH", PS::PhraseDir};
constexpr QzFileKind ArpeggioKind{"Arpeggio File", "ZAR", PS::ArpeggioDir};
constexpr QzFileKind StepSeqKind{"Step-Sequence File", "ZSS", PS::StepSeq};
constexpr QzFileKind StepSeqChainKind{"Step-Sequence-Chain File", "ZSC", PS::StepSeqChain};
constexpr QzFileKind SettingKind{"Setting-Data File", "ZST", PS::Spec};

constexpr int WaveParts = 10;

} // namespace

QList<int> QzToneDataFile::entryIds() const
{
    // category() comes from the kind, so one override serves all four tone classes: a drum file
    // gives PS::Tone, PS::Drum.
    return {PS::Tone, category()};
}

QzLayerToneDataFile::QzLayerToneDataFile() : QzToneDataFile(LayerToneKind) {}
QzDrawbarDataFile::QzDrawbarDataFile() : QzToneDataFile(DrawbarKind) {}
QzMelodyDataFile::QzMelodyDataFile() : QzToneDataFile(MelodyKind) {}
QzDrumDataFile::QzDrumDataFile() : QzToneDataFile(DrumKind) {}

QzAllDataFile::QzAllDataFile() : DescribedQzFile(AllKind) {}

QList<int> QzAllDataFile::entryIds() const
{
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    // Parentheses make a list of that many copies of PS::All; braces would make a list of two
    // numbers. Without a model the list is empty.
    return QList<int>(model ? model->allDataBlockSizes().size() : 0, PS::All);
}

// With blocks of 100, 50 and 30, an image of 120 bytes is cut into 100, 20 and 0. The offset is
// held at the end of the bytes once they run out. Bytes beyond the last block are left out, and
// without a model there are no pieces.
void QzAllDataFile::setData(const QByteArray &bytes)
{
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    QList<Entry> pieces;
    qsizetype offset = 0;
    for (int size : model ? model->allDataBlockSizes() : QList<int>()) {
        pieces.append({PS::All, bytes.mid(offset, size)});
        offset = std::min(bytes.size(), offset + size);
    }
    setEntries(pieces);
}

// Nothing marks the block borders in the joined image; setData() finds them again from the model's
// sizes alone.
QByteArray QzAllDataFile::data() const
{
    QByteArray image;
    for (const Entry &entry : entries())
        image.append(entry.data);
    return image;
}

QzSamplingDataFile::QzSamplingDataFile() : DescribedQzFile(SamplingKind) {}

QList<int> QzSamplingDataFile::entryIds() const
{
    // storageIds() is virtual, so a subclass that overrides it changes this order too.
    QList<int> ids = storageIds();
    std::reverse(ids.begin(), ids.end());
    return ids;
}

QList<int> QzSamplingDataFile::storageIds() const
{
    QList<int> ids{PS::Tone, PS::Sampling};
    // The instruments and the wave parameters form two separate runs, not alternating pairs; the
    // list has 2 + 10 + 10 + 1 = 23 ids.
    ids.append(QList<int>(WaveParts, PS::Inst));
    ids.append(QList<int>(WaveParts, PS::WaveParam));
    ids.append(PS::WaveData);
    return ids;
}

QzPhraseDataFile::QzPhraseDataFile() : DescribedQzFile(PhraseKind) {}
QzArpeggioDataFile::QzArpeggioDataFile() : DescribedQzFile(ArpeggioKind) {}
QzStepSeqDataFile::QzStepSeqDataFile() : DescribedQzFile(StepSeqKind) {}
QzStepSeqChainDataFile::QzStepSeqChainDataFile() : DescribedQzFile(StepSeqChainKind) {}
QzSettingDataFile::QzSettingDataFile() : DescribedQzFile(SettingKind) {}

// A further container kind needs a case here besides its class, or its number gives null.
QSharedPointer<QzFile> createDataFile(int categoryNumber)
{
    switch (categoryNumber) {
    case PS::All: return QSharedPointer<QzAllDataFile>::create();
    case PS::Spec: return QSharedPointer<QzSettingDataFile>::create();
    case PS::ArpeggioDir: return QSharedPointer<QzArpeggioDataFile>::create();
    case PS::PhraseDir: return QSharedPointer<QzPhraseDataFile>::create();
    case PS::StepSeqChain: return QSharedPointer<QzStepSeqChainDataFile>::create();
    case PS::StepSeq: return QSharedPointer<QzStepSeqDataFile>::create();
    case PS::Dsp: return QSharedPointer<QzDspDataFile>::create();
    case PS::Patch: return QSharedPointer<QzPerformanceDataFile>::create();
    case PS::Drawbar: return QSharedPointer<QzDrawbarDataFile>::create();
    case PS::Drum: return QSharedPointer<QzDrumDataFile>::create();
    case PS::Melody: return QSharedPointer<QzMelodyDataFile>::create();
    case PS::Sampling: return QSharedPointer<QzSamplingDataFile>::create();
    case PS::LayerTone: return QSharedPointer<QzLayerToneDataFile>::create();
    case PS::Synth: return QSharedPointer<QzSynthDataFile>::create();
    default: return {};
    }
}

} // namespace kez::dman::file
