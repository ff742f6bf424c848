/*
 * Converts a parameter's default into the number a set stores.
 */
#include "dspstoreddefault.h"

#include "dspparameter.h"

namespace kez::ted::gui {

int dspStoredDefault(const kez::ted::data::DspParameter &parameter)
{
    const kez::ted::data::DspParameterType *type = parameter.type;
    if (!type || !type->isEnumerated())
        return parameter.defaultValue;
    // With minimum 1, a default of 3 means entry 2.
    return type->valueOfIndex(parameter.defaultValue - parameter.min);
}

} // namespace kez::ted::gui
