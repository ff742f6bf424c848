#include "fuzzsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdlib>

namespace kez::fuzz {

QByteArray toByteArray(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString scratchPath(const QString &fileName)
{
    static const QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("cannot make a scratch folder");
    return folder.filePath(fileName);
}

QString writeScratchFile(const QString &fileName, const QByteArray &bytes)
{
    const QString path = scratchPath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write a scratch file");
    return path;
}

} // namespace kez::fuzz

namespace {

// Parsers may warn about bad input; thousands of warnings a second only slow
// the run down. Fatal messages still abort.
void dropMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(dropMessages);
    return 0;
}
