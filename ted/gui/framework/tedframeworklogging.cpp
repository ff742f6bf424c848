/*
 * Defines a logging category whose debug messages are off by default.
 */
#include "tedframeworklogging.h"

namespace kez::ted::gui {
Q_LOGGING_CATEGORY(lcTedFramework, "qz.ted.framework", QtInfoMsg)
}
