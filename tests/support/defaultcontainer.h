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

} // namespace tedtest
