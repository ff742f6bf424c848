#include "audiologging.h"

namespace kez::dman::audio {
// Conversion traces are for debugging only.
Q_LOGGING_CATEGORY(lcAudio, "qz.audio", QtInfoMsg)
}
