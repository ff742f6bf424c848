#pragma once

#include <QFileInfoList>
#include <QString>

namespace kez::dman::etc {

// The root folders of the mounted real volumes (valid, ready, with a size and
// no pseudo file system): the places where a memory card may appear.
QFileInfoList drives();

// The label of the volume mounted at or holding the path; "" when unknown.
QString volumeLabel(const QString &rootPath);

} // namespace kez::dman::etc
