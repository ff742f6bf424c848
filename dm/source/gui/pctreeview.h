#pragma once

#include "localtreeview.h"

namespace kez::dman::gui {

// A list of the PC's main data folder, the folder of the settings; a missing
// folder is created when the list needs it.
class PcTreeView : public LocalTreeView
{
    Q_OBJECT
public:
    explicit PcTreeView(QWidget *parent = nullptr);

    QDir rootDirectory() const override;
};

} // namespace kez::dman::gui
