#include "psresources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must be expanded outside any namespace.
static void registerPsResourceFiles()
{
    // One Q_INIT_RESOURCE line per resource file of the library.
    Q_INIT_RESOURCE(pslists);
    Q_INIT_RESOURCE(dsp);
    Q_INIT_RESOURCE(pstemplates);
    Q_INIT_RESOURCE(psbitplace);
    Q_INIT_RESOURCE(psparameterlists);
}

namespace kez::dman::sysex {

void initPsResources()
{
    static std::once_flag once;
    std::call_once(once, registerPsResourceFiles);
}

} // namespace kez::dman::sysex
