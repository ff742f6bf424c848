#pragma once

#include "applicationowned.h"
#include "describedcategory.h"

// The data categories that are not tone kinds.

namespace kez::dman::data {

// The complete backup of the instrument's user memory.
class AllDataCategory : public DescribedCategory<DataCategory>
{
    Q_OBJECT
public:
    static const AllDataCategory *instance();

private:
    friend const AllDataCategory *applicationSingleton<AllDataCategory>();
    AllDataCategory();
};

// The instrument's setting data.
class SpecDataCategory : public DescribedCategory<DataCategory>
{
    Q_OBJECT
public:
    static const SpecDataCategory *instance();

private:
    friend const SpecDataCategory *applicationSingleton<SpecDataCategory>();
    SpecDataCategory();
};

class ArpeggioDataCategory : public DescribedCategory<DataCategory>
{
    Q_OBJECT
public:
    static const ArpeggioDataCategory *instance();

private:
    friend const ArpeggioDataCategory *applicationSingleton<ArpeggioDataCategory>();
    ArpeggioDataCategory();
};

// Phrases: the category's own files and, as a second file type, standard MIDI
// files that are converted on their way to the instrument.
class PhraseDataCategory : public DescribedCategory<DataCategory>
{
    Q_OBJECT
public:
    static const PhraseDataCategory *instance();

    QStringList extensions() const override;
    QIcon fileIcon(bool alternate) const override;

private:
    friend const PhraseDataCategory *applicationSingleton<PhraseDataCategory>();
    PhraseDataCategory();
};

class StepSeqChainDataCategory : public DescribedCategory<DataCategory>
{
    Q_OBJECT
public:
    static const StepSeqChainDataCategory *instance();

private:
    friend const StepSeqChainDataCategory *applicationSingleton<StepSeqChainDataCategory>();
    StepSeqChainDataCategory();
};

class StepSeqDataCategory : public DescribedCategory<DataCategory>
{
    Q_OBJECT
public:
    static const StepSeqDataCategory *instance();

private:
    friend const StepSeqDataCategory *applicationSingleton<StepSeqDataCategory>();
    StepSeqDataCategory();
};

class DspDataCategory : public DescribedCategory<DataCategory>
{
    Q_OBJECT
public:
    static const DspDataCategory *instance();

private:
    friend const DspDataCategory *applicationSingleton<DspDataCategory>();
    DspDataCategory();
};

// Performances.
class PatchDataCategory : public DescribedCategory<DataCategory>
{
    Q_OBJECT
public:
    static const PatchDataCategory *instance();

private:
    friend const PatchDataCategory *applicationSingleton<PatchDataCategory>();
    PatchDataCategory();
};

} // namespace kez::dman::data
