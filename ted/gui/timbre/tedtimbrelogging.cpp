/*
 * Defines the category that the timbre sources log to; without filter rules it passes warnings and
 * above.
 */
#include "tedtimbrelogging.h"

namespace kez::ted::gui {
Q_LOGGING_CATEGORY(lcTedTimbre, "qz.ted.timbre", QtWarningMsg)
}
