#pragma once

#include "showntabreader.h"

namespace kez::ped::gui {

// Keeps the Setting tab on the instrument's settings: the tab reads them
// when it shows while it holds none, and again when an instrument connects,
// since what it held may be another instrument's. Without an instrument, or
// when the read fails, it keeps saying that it holds none, and its dials
// keep the starting values (which a connection puts back: the page's fresh
// start).
class SettingTabReader : public ShownTabReader
{
    Q_OBJECT
public:
    // Watches `tab`, which owns the reader.
    explicit SettingTabReader(ParameterEditorWidget *tab);

protected:
    bool readDue() const override;
    void forgetRead() override;
    void read() override;
};

} // namespace kez::ped::gui
