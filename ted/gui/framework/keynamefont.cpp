/*
 * Builds the fixed-pitch font for note names anew on each call.
 */
#include "keynamefont.h"

namespace kez::ted::gui {

QFont keyNameFont()
{
    QFont font(QStringLiteral("MS Gothic"));
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    return font;
}

} // namespace kez::ted::gui
