/*
 * Declares the logging category that the SysEx sources share, such as Encoder for refused
 * messages.
 */
#pragma once

#include <QLoggingCategory>

namespace kez::dman::sysex {

Q_DECLARE_LOGGING_CATEGORY(lcSysex)

} // namespace kez::dman::sysex
