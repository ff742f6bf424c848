/*
 * Builds the two kinds of shared checker handle, owning and borrowed, and the checker that agrees
 * to everything.
 */
#include "genericchecker.h"

#include <QThread>

namespace kez::dman::etc {

SharedChecker sharedChecker(GenericChecker *checker)
{
    return SharedChecker(checker, [](GenericChecker *held) {
        if (!held)
            return;
        // The last holder may let go on another thread; deleteLater() then leaves the deletion to
        // the checker's own event loop.
        if (held->thread() == QThread::currentThread())
            delete held;
        else
            held->deleteLater();
    });
}

SharedChecker borrowedChecker(GenericChecker *checker)
{
    return SharedChecker(checker, [](GenericChecker *) {});
}

bool AlwaysYesChecker::check(const QVariant &)
{
    return true;
}

} // namespace kez::dman::etc
