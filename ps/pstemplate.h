#pragma once

#include "pstypes.h"

#include <QByteArray>
#include <QStringList>

// The whole-set C templates: one resource per category that lists every key of a
// set of that category, in the fixed order in which whole sets are walked.
namespace kez::ted::data {

// The bytes of the category's template; empty when the category has none.
QByteArray readPsTemplate(kez::dman::sysex::PS::Category category);

// The keys of the category's template in template order (the text between "$$"
// pairs); empty for a number that is no category. Each list is scanned once and
// kept, since templates never change while the program runs; safe from any thread.
QStringList psTemplateKeys(kez::dman::sysex::PS::Category category);

} // namespace kez::ted::data
