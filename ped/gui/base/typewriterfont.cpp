/*
 * Builds the fixed-pitch font from the system's own, adding a typewriter style hint.
 */
#include "typewriterfont.h"

#include <QFontDatabase>

namespace kez::ped::gui {

QFont typewriterFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    return font;
}

} // namespace kez::ped::gui
