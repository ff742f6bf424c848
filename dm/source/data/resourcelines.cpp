/*
 * Splits resource text into cleaned lines, from bytes in memory or from a file read whole.
 */
#include "resourcelines.h"

#include <QFile>

namespace kez::dman::data {

QByteArrayList resourceLines(const QByteArray &bytes)
{
    QByteArrayList lines = bytes.split('\n');
    // split() returns at least one element, so constLast() is valid even for empty input, which
    // ends up as no lines.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        line = line.trimmed();
        const qsizetype nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
    }
    return lines;
}

QByteArrayList readResourceLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return resourceLines(file.readAll());
}

} // namespace kez::dman::data
