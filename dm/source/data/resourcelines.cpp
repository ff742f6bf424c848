#include "resourcelines.h"

#include <QFile>

namespace kez::dman::data {

QByteArrayList readResourceLines(const QString &path)
{
    QByteArrayList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine().trimmed();
        const qsizetype nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        lines.append(line);
    }
    return lines;
}

} // namespace kez::dman::data
