/*
 * Guards the shared style with a QPointer, so that a style deleted with its application object is
 * created anew.
 */
#include "editorpartsstyle.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

namespace kez::ted::gui {

QStyle *editorPartsStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        if (style)
            style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace kez::ted::gui
