#pragma once

#include "datacategory.h"

namespace kez::dman::data {

// The fixed facts of one data category, kept as one table row per category.
struct DataCategoryDescription
{
    int number;
    const char *extension;
    const char *displayName;
    const char *keyName;
    int transferGroup;
    // Icons are ":/images/" + stem + size + ".png"; with `iconPerModel` the
    // current model's code follows the size after "_".
    const char *iconStem;
    bool iconPerModel;
    const char *presetListFileName;
    int presetCount; // tone kinds only

    bool hasMemoryUsage;
    int areaOverheadSize;
    bool hasAreaNames;
    bool isSingleArea;
    bool hasFileSizeLimit;
    bool hasCapacityLimit;
    int transferMemoryType;
    bool hasNumberedAreas;
    // Whether an area may be cleared (and dropped on the trash).
    bool isClearable;
    // Whether a transfer checks that the area still holds what was shown.
    bool verifiesAreaIdentity;
};

// The row of a category with numbered, named user areas and the common flags
// (the tone kinds and most other categories).
constexpr DataCategoryDescription numberedAreaCategory(int number, const char *extension,
                                                       const char *displayName,
                                                       const char *keyName, int transferGroup,
                                                       const char *iconStem, bool iconPerModel,
                                                       const char *presetListFileName,
                                                       int presetCount = 0)
{
    return {number, extension, displayName, keyName, transferGroup, iconStem, iconPerModel,
            presetListFileName, presetCount,
            /* hasMemoryUsage */ false, /* areaOverheadSize */ -1, /* hasAreaNames */ true,
            /* isSingleArea */ false, /* hasFileSizeLimit */ false, /* hasCapacityLimit */ false,
            /* transferMemoryType */ 2, /* hasNumberedAreas */ true, /* isClearable */ true,
            /* verifiesAreaIdentity */ true};
}

// Icon path of a category icon of the given pixel size.
QString categoryIconPath(const DataCategoryDescription &description, int size);

// Answers the fixed getters of a category class from its description row.
template <class Base>
class DescribedCategory : public Base
{
public:
    QString extension() const override { return QString::fromLatin1(m_description.extension); }
    QIcon icon24() const override { return QIcon(categoryIconPath(m_description, 24)); }
    QIcon icon16() const override { return QIcon(categoryIconPath(m_description, 16)); }
    QString displayName() const override { return QString::fromLatin1(m_description.displayName); }
    QString keyName() const override { return QString::fromLatin1(m_description.keyName); }
    int categoryNumber() const override { return m_description.number; }
    bool hasMemoryUsage() const override { return m_description.hasMemoryUsage; }
    int areaOverheadSize() const override { return m_description.areaOverheadSize; }
    bool hasAreaNames() const override { return m_description.hasAreaNames; }
    bool isSingleArea() const override { return m_description.isSingleArea; }
    bool hasFileSizeLimit() const override { return m_description.hasFileSizeLimit; }
    bool hasCapacityLimit() const override { return m_description.hasCapacityLimit; }
    QString presetListFileName() const override
    {
        return QString::fromLatin1(m_description.presetListFileName);
    }
    int transferMemoryType() const override { return m_description.transferMemoryType; }
    bool hasNumberedAreas() const override { return m_description.hasNumberedAreas; }
    bool isClearable() const override { return m_description.isClearable; }
    bool verifiesAreaIdentity() const override { return m_description.verifiesAreaIdentity; }
    int transferGroup() const override { return m_description.transferGroup; }

protected:
    explicit DescribedCategory(const DataCategoryDescription &description)
        : m_description(description)
    {
    }
    const DataCategoryDescription &description() const { return m_description; }

private:
    const DataCategoryDescription &m_description;
};

} // namespace kez::dman::data
