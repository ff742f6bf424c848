#include "pstextlines.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

namespace kez::ted::data {

bool readTextLines(const QString &path, QStringList *lines)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::System);
    QStringList read;
    while (!stream.atEnd())
        read.append(stream.readLine());
    *lines = read;
    return true;
}

} // namespace kez::ted::data
