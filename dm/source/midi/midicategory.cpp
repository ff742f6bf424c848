/*
 * Defines the logging category whose debug messages stay off by default.
 */
#include "midicategory_p.h"

namespace kez::dman::midi {

Q_LOGGING_CATEGORY(lcMidi, "qz.midi", QtWarningMsg)

} // namespace kez::dman::midi
