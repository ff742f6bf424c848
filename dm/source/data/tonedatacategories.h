#pragma once

#include "applicationowned.h"
#include "tonedatacategory.h"

// The tone kinds. Position 0 of psNumbers() is the kind's own area number,
// position 1 (the last) the tone store index among the instrument's tones.

namespace kez::dman::data {

class DrawbarDataCategory : public DescribedToneCategory
{
    Q_OBJECT
public:
    static const DrawbarDataCategory *instance();
    QList<int> psNumbers(int position, int number) const override;

private:
    friend const DrawbarDataCategory *applicationSingleton<DrawbarDataCategory>();
    DrawbarDataCategory();
};

class DrumDataCategory : public DescribedToneCategory
{
    Q_OBJECT
public:
    static const DrumDataCategory *instance();
    QList<int> psNumbers(int position, int number) const override;

private:
    friend const DrumDataCategory *applicationSingleton<DrumDataCategory>();
    DrumDataCategory();
};

class MelodyDataCategory : public DescribedToneCategory
{
    Q_OBJECT
public:
    static const MelodyDataCategory *instance();
    QList<int> psNumbers(int position, int number) const override;
    // One template per melody group of the area.
    QString emptyTemplatePath(int area) const override;

private:
    friend const MelodyDataCategory *applicationSingleton<MelodyDataCategory>();
    MelodyDataCategory();
};

// User waves: one wave is spread over the wave data, ten wave parameter sets,
// ten instrument sets, the sampling set and its tone.
class SamplingDataCategory : public DescribedToneCategory
{
    Q_OBJECT
public:
    static const SamplingDataCategory *instance();
    QList<sysex::PS::Category> psCategoryList() const override;
    QList<int> psNumbers(int position, int number) const override;

private:
    friend const SamplingDataCategory *applicationSingleton<SamplingDataCategory>();
    SamplingDataCategory();
};

class LayerToneDataCategory : public DescribedToneCategory
{
    Q_OBJECT
public:
    static const LayerToneDataCategory *instance();
    QList<int> psNumbers(int position, int number) const override;

private:
    friend const LayerToneDataCategory *applicationSingleton<LayerToneDataCategory>();
    LayerToneDataCategory();
};

class SynthDataCategory : public DescribedToneCategory
{
    Q_OBJECT
public:
    static const SynthDataCategory *instance();
    QList<int> psNumbers(int position, int number) const override;

private:
    friend const SynthDataCategory *applicationSingleton<SynthDataCategory>();
    SynthDataCategory();
};

} // namespace kez::dman::data
