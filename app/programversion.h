#pragma once

#include <QString>

namespace kez::dman::gui {

// The version number the program shows to the user.
inline QString programVersion()
{
    return QStringLiteral("1.1.3");
}

} // namespace kez::dman::gui
