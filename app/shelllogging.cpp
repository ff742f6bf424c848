/*
 * Defines the lcShell category, whose debug messages are off by default.
 */
#include "shelllogging.h"

namespace kez::dman::gui {
Q_LOGGING_CATEGORY(lcShell, "qz.shell", QtInfoMsg)
}
