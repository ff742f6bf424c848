/*
 * Defines a logging category that drops debug messages unless a logging rule enables them.
 */
#include "pedlogging.h"

namespace kez::ped::gui {
Q_LOGGING_CATEGORY(lcPed, "qz.ped", QtInfoMsg)
}
