/*
 * Defines this folder's logging category; debug and info messages are off by default.
 */
#include "dspsamplinglogging.h"

namespace kez::ted::gui {
Q_LOGGING_CATEGORY(lcDspSampling, "qz.ted.dspsampling", QtWarningMsg)
}
