/*
 * Declares the logging category that the MIDI sources here share.
 */
#pragma once

#include <QLoggingCategory>

namespace kez::dman::midi {

Q_DECLARE_LOGGING_CATEGORY(lcMidi)

} // namespace kez::dman::midi
