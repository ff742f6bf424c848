#include "shellresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerShellResourceFiles()
{
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(revision);
}

namespace kez::dman::gui {

void initShellResources()
{
    registerShellResourceFiles();
}

} // namespace kez::dman::gui
