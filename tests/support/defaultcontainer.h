#pragma once

// A whole set as the program holds one: every path of the category's template
// stored with its default text, announcing and sending nothing.

#include "psdatacontainer.h"
#include "pstemplate.h"

namespace tedtest {

inline void fillWithDefaults(kez::ted::data::PsDataContainer &set)
{
    kez::ted::data::PsDataContainer::ValueMap values;
    const QStringList keys = kez::ted::data::psTemplateKeys(set.category());
    for (const QString &key : keys)
        values.insert(key, set.defaultText(key));
    set.setValues(values);
}

// The same, with the given (path, text) values in place of their defaults.
inline void fillWithDefaults(kez::ted::data::PsDataContainer &set,
                             const kez::ted::data::PsDataContainer::ValueMap &overrides)
{
    fillWithDefaults(set);
    kez::ted::data::PsDataContainer::ValueMap values = set.values();
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        values.insert(it.key(), it.value());
    set.setValues(values);
}

} // namespace tedtest
