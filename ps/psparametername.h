#pragma once

#include "pstypes.h"

#include <QString>

// Fixed upper-case name of a parameter ("PATCH_SG_PART_TONE_NUM"); empty when
// the category has no name table or the id has no name in it.
QString PsGetParameterName(kez::dman::sysex::PS::Category category, int id);
