/*
 * Defines a logging category that by default passes warnings and anything more severe.
 */
#include "tedperformancelogging.h"

namespace kez::ted::gui {
Q_LOGGING_CATEGORY(lcTedPerformance, "qz.ted.performance", QtWarningMsg)
}
