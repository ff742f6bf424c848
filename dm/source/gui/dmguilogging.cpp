/*
 * Defines the logging category; its debug messages are off by default.
 */
#include "dmguilogging.h"

namespace kez::dman::gui {
Q_LOGGING_CATEGORY(lcDmGui, "qz.dmgui", QtInfoMsg)
}
