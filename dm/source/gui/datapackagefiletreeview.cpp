#include "datapackagefiletreeview.h"

#include "translucentpixmap.h"

namespace kez::dman::gui {

namespace {

constexpr int DragPictureSide = 24;

} // namespace

DataPackageFileTreeView::DataPackageFileTreeView(QWidget *parent)
    : PcTreeView(parent)
    , m_packageIcon(QStringLiteral(":/images/package.png"))
{
}

// The name filter of QDir ignores case unless told otherwise.
void DataPackageFileTreeView::reload()
{
    const QFileInfoList files =
        rootDirectory().entryInfoList({QStringLiteral("*.ZPK")}, QDir::Files, QDir::NoSort);
    reload(files, m_packageIcon);
}

QPixmap DataPackageFileTreeView::dragPixmap(const QModelIndexList &) const
{
    return translucentPixmap(m_packageIcon.pixmap(DragPictureSide, DragPictureSide), 1.0, 0.5);
}

} // namespace kez::dman::gui
