/*
 * Lets QLineEdit handle a key first, then reports its code, so listeners may replace the text.
 */
#include "simplefaderlineedit.h"

#include <QKeyEvent>

namespace kez::ted::gui {

SimpleFaderLineEdit::SimpleFaderLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void SimpleFaderLineEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    Q_EMIT keyPressed(event->key());
}

} // namespace kez::ted::gui
