/*
 * Lets the timbre sources share one logging category, defined once elsewhere.
 */
#pragma once

#include <QLoggingCategory>

namespace kez::ted::gui {
Q_DECLARE_LOGGING_CATEGORY(lcTedTimbre)
}
