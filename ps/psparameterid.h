#pragma once

#include "pstypes.h"

#include <QList>
#include <QString>
#include <QStringView>

// Id of the parameter called `name` in `category`: exact and case-sensitive;
// 0 for a name the category does not know and for a number that is no category.
int PsGetParameterIdByName(kez::dman::sysex::PS::Category category, QStringView name);
inline int PsGetParameterIdByName(kez::dman::sysex::PS::Category category, const QString &name)
{
    return PsGetParameterIdByName(category, QStringView(name));
}

// Ids of the category that have a name, ascending; empty for a non-category.
QList<int> PsGetParameterIdList(kez::dman::sysex::PS::Category category);
