#include "genericchecker.h"

namespace kez::dman::etc {

bool AlwaysYesChecker::check(const QVariant &)
{
    return true;
}

} // namespace kez::dman::etc
