/*
 * Gives each caller a Fusion style of its own, parented because QWidget::setStyle takes no
 * ownership.
 */
#include "ownedfusionstyle.h"

#include <QStyle>
#include <QStyleFactory>

namespace kez::dman::gui {

QStyle *newOwnedFusionStyle(QObject *owner)
{
    QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style)
        style->setParent(owner);
    return style;
}

} // namespace kez::dman::gui
