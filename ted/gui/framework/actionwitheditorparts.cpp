/*
 * Constructs the action with no part; its creator assigns one afterwards.
 */
#include "actionwitheditorparts.h"

namespace kez::ted::gui {

ActionWithEditorParts::ActionWithEditorParts(QObject *parent)
    : QAction(parent)
{
}

} // namespace kez::ted::gui
