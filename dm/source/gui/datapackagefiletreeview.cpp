#include "datapackagefiletreeview.h"

#include "packagefile.h"

namespace kez::dman::gui {

DataPackageFileTreeView::DataPackageFileTreeView(QWidget *parent)
    : PcTreeView(parent)
    , m_packageIcon(QStringLiteral(":/images/package.png"))
{
}

// The name filter of QDir ignores case unless told otherwise.
void DataPackageFileTreeView::reload()
{
    const QFileInfoList files =
        rootDirectory().entryInfoList({QLatin1Char('*') + file::PackageSuffix}, QDir::Files, QDir::NoSort);
    reload(files, m_packageIcon);
}

QPixmap DataPackageFileTreeView::dragPixmap(const QModelIndexList &) const
{
    return iconDragPixmap(m_packageIcon);
}

} // namespace kez::dman::gui
