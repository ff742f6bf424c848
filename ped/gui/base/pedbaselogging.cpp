/*
 * Defines the logging category; debug messages stay off by default.
 */
#include "pedbaselogging.h"

namespace kez::ped::gui {
Q_LOGGING_CATEGORY(lcPedBase, "qz.ped.base", QtInfoMsg)
}
