#pragma once

#include <QString>

namespace kez::dman::gui {

// The program's name as its windows show it.
inline QString programName()
{
    return QStringLiteral("VORNE Data Editor for QZ-N5");
}

// The version number the program shows to the user.
inline QString programVersion()
{
    return QStringLiteral("1.1.3");
}

} // namespace kez::dman::gui
