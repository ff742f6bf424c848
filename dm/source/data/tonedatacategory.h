#pragma once

#include "describedcategory.h"

namespace kez::dman::data {

// Common base of the tone kinds. A tone is addressed both as a set of its own
// kind and as an entry of the instrument's common tone list (category Tone), so
// every tone kind numbers its items in at least these two numberings.
class ToneDataCategory : public DataCategory
{
    Q_OBJECT
public:
    QList<sysex::PS::Category> psCategoryList() const override;
    int indexPosition() const override;
    int areaPosition() const override;
    int indexCategoryNumber() const override;
    QList<int> psNumbers(int position, int number) const override = 0;

    // Number of preset sets of the kind.
    virtual int presetCount() const = 0;

protected:
    using DataCategory::DataCategory;
};

// A tone kind whose fixed facts, its preset count included, come from its row.
class DescribedToneCategory : public DescribedCategory<ToneDataCategory>
{
public:
    int presetCount() const override { return description().presetCount; }

protected:
    using DescribedCategory<ToneDataCategory>::DescribedCategory;
};

} // namespace kez::dman::data
