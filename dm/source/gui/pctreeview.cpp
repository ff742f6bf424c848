#include "pctreeview.h"

#include "settings.h"

namespace kez::dman::gui {

PcTreeView::PcTreeView(QWidget *parent)
    : LocalTreeView(parent)
{
}

// Read anew each time: the preference page may have moved the folder.
QDir PcTreeView::rootDirectory() const
{
    const QString path = etc::Settings::instance()->mainDataDirectory;
    etc::Settings::makePath(path);
    return QDir(path);
}

} // namespace kez::dman::gui
