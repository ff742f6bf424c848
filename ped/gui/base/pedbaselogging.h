/*
 * Declares the logging category that the sources here write to.
 */
#pragma once

#include <QLoggingCategory>

namespace kez::ped::gui {
Q_DECLARE_LOGGING_CATEGORY(lcPedBase)
}
