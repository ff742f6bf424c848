/*
 * Declares the logging category that the communication sources write to.
 */
#pragma once

#include <QLoggingCategory>

namespace kez::dman::comm {
Q_DECLARE_LOGGING_CATEGORY(lcComm)
}
