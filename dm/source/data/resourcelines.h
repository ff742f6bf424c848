#pragma once

#include <QByteArrayList>
#include <QString>

namespace kez::dman::data {

// The lines of a text resource, each trimmed at both ends and cut at its first
// NUL byte; empty lines are kept. A file that cannot be opened gives no lines.
QByteArrayList readResourceLines(const QString &path);

} // namespace kez::dman::data
