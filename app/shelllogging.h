#pragma once

#include <QLoggingCategory>

namespace kez::dman::gui {
// The shell's milestones: start-up and the instrument connection.
Q_DECLARE_LOGGING_CATEGORY(lcShell)
}
