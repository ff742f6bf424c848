#pragma once

#include <QString>

namespace kez::dman::file {

// Turns one name (tone, area or recording name; never a path) into a file name
// that stays inside its folder: an empty name, "." and ".." become "_", a
// reserved device name gets "_" appended, a leading dot, the characters
// * ? | \ / " : > < and every control character become "_". Everything else,
// non-ASCII letters included, stays. Callable from any thread.
QString sanitizeFileName(const QString &name);

// A copy of the name in which every character outside printable ASCII
// (0x20 to 0x7E) is replaced by "_". Callable from any thread.
QString replaceInvalidFileNameChars(const QString &name);

} // namespace kez::dman::file
