#pragma once

#include <QVariant>

namespace kez {

// Turns one value into another, such as a wave's split number into the UI
// number a selector shows for it. Each user passes a converter of its own.
class VariantConverter
{
public:
    virtual ~VariantConverter() = default;
    virtual QVariant convert(const QVariant &value) const = 0;
};

} // namespace kez
