#pragma once

#include "psparameterattrib.h"

#include <QList>
#include <QString>

// Record of one parameter-set category: its display name, how many sets each
// memory area holds and its attribute table, indexed by parameter id.
struct PsCategoryInfo
{
    kez::dman::sysex::PS::Category category = kez::dman::sysex::PS::System;
    QString name;
    qint32 presetCount = 0;
    qint32 userCount = 0;
    qint32 storeCount = 0;
    qint32 otherCount = 0; // sets that belong to no single memory type
    const PsParameterAttrib *attribs = nullptr;

    // All sets of the category, whatever their memory type.
    int totalCount() const { return presetCount + userCount + storeCount + otherCount; }
};

// The category's record; a shared fallback record (empty name, zero counts, no
// table) for a number that is no category. Valid for the whole run.
const PsCategoryInfo &PsGetCategoryInfo(kez::dman::sysex::PS::Category category);

// The 29 category records in ascending category order.
QList<PsCategoryInfo> PsGetAllCategoryInfos();

// The category whose upper-case name equals `name` in upper case; PS::None otherwise.
kez::dman::sysex::PS::Category PsGetCategoryByName(const QString &name);

// "User", "Preset", "Store", "Reset", or "##ERROR##" for any other value.
QString PsGetMemTypeName(kez::dman::sysex::PS::MemType memType);

// Resource path of the category's bit-placement table (whether or not it exists);
// empty for a number that is no category.
QString PsGetBitPlacePath(kez::dman::sysex::PS::Category category);
