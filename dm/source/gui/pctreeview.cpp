#include "pctreeview.h"

#include "receiveddata.h"

#include <QDir>

namespace kez::dman::gui {

PcTreeView::PcTreeView(QWidget *parent)
    : LocalTreeView(parent)
{
}

// Read anew each time: the preference page may have moved the folder.
QDir PcTreeView::rootDirectory() const
{
    return QDir(mainDataPath());
}

} // namespace kez::dman::gui
