/*
 * Declares the logging category that the GUI sources write to.
 */
#pragma once

#include <QLoggingCategory>

namespace kez::dman::gui {
Q_DECLARE_LOGGING_CATEGORY(lcDmGui)
}
