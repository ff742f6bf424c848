/*
 * Defines the logging category, with debug messages off by default.
 */
#include "commlogging.h"

namespace kez::dman::comm {
Q_LOGGING_CATEGORY(lcComm, "qz.comm", QtInfoMsg)
}
