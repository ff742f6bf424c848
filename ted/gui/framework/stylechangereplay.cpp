#include "stylechangereplay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace kez::ted::gui {

void replayStyleChange(QWidget *root)
{
    // A copy: a handler may add or remove children.
    const QObjectList children = root->children();
    for (QObject *child : children) {
        if (child->isWidgetType())
            replayStyleChange(static_cast<QWidget *>(child));
    }
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(root, &change);
}

} // namespace kez::ted::gui
