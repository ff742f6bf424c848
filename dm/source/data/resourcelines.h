#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace kez::dman::data {

// The lines of a text, each trimmed at both ends and cut at its first NUL
// byte; empty lines are kept, and a final line break ends the last line.
QByteArrayList resourceLines(const QByteArray &bytes);
// resourceLines() of a resource file; a file that cannot be opened gives no lines.
QByteArrayList readResourceLines(const QString &path);

} // namespace kez::dman::data
