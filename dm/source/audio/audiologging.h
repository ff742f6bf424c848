/*
 * Lets several sources log under one category, defined in audiologging.cpp.
 */
#pragma once

#include <QLoggingCategory>

namespace kez::dman::audio {
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
}
