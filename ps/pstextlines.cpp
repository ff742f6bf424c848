#include "pstextlines.h"
#include "safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

bool writeTextLines(const QString &path, const QStringList &lines)
{
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath()); // a failure shows up at open
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::System);
    for (const QString &line : lines)
        stream << line << '\n';
    stream.flush();
    if (stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return commitCompletely(file);
}

} // namespace kez::ted::data
