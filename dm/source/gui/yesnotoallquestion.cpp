/*
 * Shows a message box and keeps a "to All" answer in two flags, which later calls on the same
 * object test first.
 */
#include "yesnotoallquestion.h"

#include <QMessageBox>

namespace kez::dman::etc {

bool YesNoToAllQuestion::ask(const QString &title, const QString &text)
{
    if (yesToAll)
        return true;
    if (noToAll)
        return false;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        parent, title, text, QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll,
        QMessageBox::No);
    // Reached only with both flags false, so at most one becomes true.
    yesToAll = answer == QMessageBox::YesToAll;
    noToAll = answer == QMessageBox::NoToAll;
    return answer == QMessageBox::Yes || yesToAll;
}

} // namespace kez::dman::etc
