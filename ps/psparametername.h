#pragma once

#include "pstypes.h"

#include <QLatin1String>
#include <QString>

// Fixed upper-case name of a parameter ("PATCH_SG_PART_TONE_NUM"); empty when
// the category has no name table or the id has no name in it.
QString PsGetParameterName(kez::dman::sysex::PS::Category category, int id);
// The same name as a view of the static table, for paths made and compared
// without a text of their own.
QLatin1String PsGetParameterNameLatin1(kez::dman::sysex::PS::Category category, int id);
