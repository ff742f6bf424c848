/*
 * Defines the SysEx logging category; debug messages are off unless logging rules enable them.
 */
#include "sysexlog_p.h"

namespace kez::dman::sysex {

Q_LOGGING_CATEGORY(lcSysex, "qz.sysex", QtInfoMsg)

} // namespace kez::dman::sysex
