#pragma once

#include "showntabreader.h"

namespace kez::ped::gui {

// Keeps a tab that selects no area (the Mixer, the Setting tab) on the
// instrument's current data: the tab reads it when it shows while it holds
// none, and again when an instrument connects, since what it held may be
// another instrument's. The read only looks: it writes nothing to the
// instrument. Without an instrument, or when the read fails, the tab keeps
// saying that it holds none, and its editors keep the starting values (which
// a connection puts back: the page's fresh start).
class CurrentDataTabReader : public ShownTabReader
{
    Q_OBJECT
public:
    // Watches `tab`, which owns the reader.
    explicit CurrentDataTabReader(ParameterEditorWidget *tab);

protected:
    bool readDue() const override;
    void forgetRead() override;
    void read() override;
};

} // namespace kez::ped::gui
