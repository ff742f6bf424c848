/*
 * Makes the application object the parent, so that Qt deletes the object along with it.
 */
#include "applicationowned.h"

#include <QCoreApplication>
#include <QObject>

namespace kez::dman::data {

void adoptByApplication(QObject *object)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // Comes before setParent(), because Qt refuses a parent from another thread.
    if (object->thread() != application->thread())
        object->moveToThread(application->thread());
    object->setParent(application);
}

} // namespace kez::dman::data
