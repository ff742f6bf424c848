#pragma once

#include "pctreeview.h"

#include <QIcon>

namespace kez::dman::gui {

// The package files (".ZPK", any case) of the PC's main data folder, each
// with the package icon; dragged rows show that icon half transparent.
class DataPackageFileTreeView : public PcTreeView
{
    Q_OBJECT
public:
    explicit DataPackageFileTreeView(QWidget *parent = nullptr);

    using PcTreeView::reload;

public Q_SLOTS:
    // Lists the folder's package files; folders are left out.
    void reload() override;

protected:
    QPixmap dragPixmap(const QModelIndexList &indexes) const override;

private:
    QIcon m_packageIcon;
};

} // namespace kez::dman::gui
