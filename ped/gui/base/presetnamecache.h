#pragma once

#include <QStringList>

namespace kez::dman::data {
class DataCategory;
}

namespace kez::ped::gui {

// The preset names of a category on the model in use, read from the model's
// preset list once per (model code, category display name) and kept for the
// life of the process. Safe to call from any thread.
class PresetNameCache
{
public:
    // Empty for a null category, a category without a preset list, or while
    // no model is known.
    static QStringList names(const dman::data::DataCategory *category);
};

} // namespace kez::ped::gui
