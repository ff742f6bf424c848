#include "mxq70info.h"

#include "datacategories.h"
#include "modelconstants_p.h"
#include "mxq60info.h"
#include "tonedatacategories.h"

namespace kez::dman::data {

namespace {

constexpr int PerformanceFormatFlag2 = 2;

QList<int> q70BlockSizes()
{
    QList<int> sizes{167932};
    sizes.append(QList<int>(50, 65532));
    sizes.append({131068, 65532, 8188, 65532});
    return sizes;
}

} // namespace

QList<CategoryAreaRange> Mxq70Info::q70CategoryTable()
{
    // category, first area, area count, reserved, format flag
    return {
        {PatchDataCategory::instance(), 0, 100, 1, 1},
        {SynthDataCategory::instance(), 0, 100, 1, 1},
        {MelodyDataCategory::instance(), 0, 100, 1, 1},
        {SamplingDataCategory::instance(), 0, 10, 1, 1},
        {DrumDataCategory::instance(), 0, 10, 1, 1},
        {DspDataCategory::instance(), 0, 100, 1, 0},
        {StepSeqDataCategory::instance(), 0, 100, 1, 0},
        {StepSeqChainDataCategory::instance(), 0, 100, 1, 0},
        {PhraseDataCategory::instance(), 0, 100, 1, 0},
        {ArpeggioDataCategory::instance(), 0, 100, 1, 0},
        {SpecDataCategory::instance(), 0, 1, 1, 1},
        {AllDataCategory::instance(), 0, 1, 1, 1},
    };
}

Mxq70Info::Mxq70Info(QList<CategoryAreaRange> categoryTable)
    : KeyboardInfo(std::move(categoryTable))
{
}

const Mxq70Info *Mxq70Info::instance()
{
    return applicationSingleton<Mxq70Info>();
}

QString Mxq70Info::areaName(int categoryNumber, int memoryKind, int number) const
{
    switch (categoryNumber) {
    case sysex::PS::Patch:
    case sysex::PS::Dsp:
    case sysex::PS::StepSeq:
    case sysex::PS::StepSeqChain:
    case sysex::PS::ArpeggioDir:
    case sysex::PS::PhraseDir:
        return Mxq60Info::instance()->areaName(categoryNumber, memoryKind, number);
    case sysex::PS::Spec:
        return QString();
    default:
        break;
    }

    const bool preset = memoryKind == 1;
    int n = 0;
    switch (categoryNumber) {
    case sysex::PS::Melody: n = number + 100; break;
    case sysex::PS::Drum: n = number + (preset ? 500 : 300); break;
    case sysex::PS::Synth: n = number; break;
    case sysex::PS::Sampling: n = preset ? 0 : number + 200; break;
    default: break;
    }
    return (preset ? QStringLiteral("P:") : QStringLiteral("U:")) + QString::asprintf("%03d", n);
}

int Mxq70Info::drumToneOffset() const
{
    return 200;
}

int Mxq70Info::melodyToToneIndex(int area) const
{
    return area + 100;
}

int Mxq70Info::toneIndexToMelody(int index) const
{
    return index - 100;
}

QString Mxq70Info::melodyTemplatePath(int area) const
{
    Q_UNUSED(area);
    return QStringLiteral(":/empty/%1/Untitled%2")
        .arg(resourceFolder(), MelodyDataCategory::instance()->extension());
}

QString Mxq70Info::groupBoxStyleSheet(const QString &selector) const
{
    return redGroupBoxSheet().arg(selector);
}

bool Mxq70Info::hasUimControl() const
{
    return true;
}

bool Mxq70Info::hasZoneMidi() const
{
    return false;
}

bool Mxq70Info::hasExtraControllerDestinations() const
{
    return true;
}

bool Mxq70Info::hasExtendedMultiFunctionKeys() const
{
    return false;
}

KeyboardInfo::RevisionRange Mxq70Info::revisionRange() const
{
    return {1, 26241};
}

QString Mxq70Info::modelId() const
{
    return QStringLiteral("QZ-N7   ");
}

QString Mxq70Info::modelCode() const
{
    return QStringLiteral("q70");
}

QList<int> Mxq70Info::allDataBlockSizes() const
{
    static const QList<int> sizes = q70BlockSizes();
    return sizes;
}

int Mxq70Info::phraseFileSizeLimit() const
{
    return 8222;
}

QString Mxq70Info::windowIconPath() const
{
    return QStringLiteral(":/images/windowicon_q70.png");
}

QString Mxq70Info::keyboardImagePath() const
{
    return QStringLiteral(":/images/keyboard_q70.png");
}

QString Mxq70Info::largeKeyboardImagePath() const
{
    return QStringLiteral(":/images/kbdbig_q70.png");
}

Mxq70Info2::Mxq70Info2()
    : Mxq70Info([] {
          QList<CategoryAreaRange> table = q70CategoryTable();
          for (CategoryAreaRange &row : table) {
              if (row.category->categoryNumber() == sysex::PS::Patch)
                  row.formatFlag = PerformanceFormatFlag2;
          }
          return table;
      }())
{
}

const Mxq70Info2 *Mxq70Info2::instance()
{
    return applicationSingleton<Mxq70Info2>();
}

bool Mxq70Info2::hasExtendedMultiFunctionKeys() const
{
    return true;
}

KeyboardInfo::RevisionRange Mxq70Info2::revisionRange() const
{
    return {Mxq70Info::instance()->revisionRange().second + 1, LastRevision};
}

} // namespace kez::dman::data
