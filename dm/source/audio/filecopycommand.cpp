#include "filecopycommand.h"

#include "filecopycommandresult.h"
#include "filenamesanitizer.h"
#include "fileutils.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <climits>
#include <exception>

namespace kez::dman::comm {

FileCopyCommand::FileCopyCommand(const QString &sourcePath, const QString &targetName,
                                 const QString &targetSuffix, const QDir &targetFolder, qint64 byteLimit,
                                 QObject *parent)
    : AbstractCommand(nullptr, parent)
    , m_sourcePath(sourcePath)
    , m_byteLimit(byteLimit)
    , m_targetFolder(targetFolder)
    , m_targetName(targetName)
    , m_targetSuffix(targetSuffix)
{
    FileCopyCommandResult::registerMetaType();
}

bool FileCopyCommand::isCancelled() const
{
    // A cancel ends the wait too, so a cancelled command never holds the thread.
    while (isSuspended() && !AbstractCommand::isCancelled())
        QThread::msleep(SuspendPollMs);
    return AbstractCommand::isCancelled();
}

std::pair<int, int> FileCopyCommand::progressInIntRange(quint64 done, quint64 total)
{
    constexpr quint64 Range = INT_MAX;
    const quint64 factor = total <= Range ? 1 : (total - 1) / Range + 1; // rounded up
    return {int(done / factor), int(total / factor)};
}

void FileCopyCommand::step()
{
    prepareTarget();
    copy();
}

QVariant FileCopyCommand::result() const
{
    return FileCopyCommandResult{errorCode(), m_sourcePath, m_targetPath}.toVariant();
}

void FileCopyCommand::prepareTarget()
{
    // Trimmed before it is made safe, so that a blank name or a leading dot
    // cannot give a hidden file.
    const QString name = file::sanitizeFileName(m_targetName.trimmed());
    m_targetPath = etc::uniqueNumberedFilePath(QDir(m_targetFolder.absolutePath()), name, m_targetSuffix, 1);
}

void FileCopyCommand::copy()
{
    setErrorCode(copyFile(m_sourcePath, m_targetPath, m_byteLimit));
    finish();
}

CommandErrorCode::T FileCopyCommand::copyFile(const QString &source, const QString &target, qint64 limit)
{
    CommandErrorCode::T code = CommandErrorCode::UnexpectedError;
    try {
        code = copyOpened(source, target, limit);
    } catch (const std::exception &) {
        code = CommandErrorCode::UnexpectedError;
    }
    if (code != CommandErrorCode::NoError)
        QFile::remove(target);
    return code;
}

CommandErrorCode::T FileCopyCommand::copyOpened(const QString &source, const QString &target, qint64 limit)
{
    // Closed in reverse order: the target first, then the source.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return CommandErrorCode::FileReadError;
    QFile out(target);
    // Unbuffered, so that every failed write shows in its own result.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return CommandErrorCode::FileWriteError;
    return copyChunks(in, out, std::min(quint64(in.size()), quint64(limit)));
}

CommandErrorCode::T FileCopyCommand::copyChunks(QFile &source, QFile &target, quint64 total)
{
    quint64 remaining = total;
    for (int chunk = 0; remaining != 0; chunk = (chunk + 1) % ChunksPerReport) {
        const QByteArray bytes = source.read(qint64(std::min<quint64>(remaining, ChunkBytes)));
        if (bytes.isEmpty())
            return CommandErrorCode::FileReadError;
        if (target.write(bytes) != bytes.size())
            return CommandErrorCode::FileWriteError;
        remaining -= quint64(bytes.size());
        if (chunk == 0)
            reportProgress(total - remaining, total);
        if (isCancelled())
            return CommandErrorCode::Cancelled;
    }
    reportProgress(total, total);
    return CommandErrorCode::NoError;
}

void FileCopyCommand::reportProgress(quint64 done, quint64 total)
{
    const auto [scaledDone, scaledTotal] = progressInIntRange(done, total);
    Q_EMIT progress(scaledDone, scaledTotal);
    Q_EMIT progressByDouble(done == total ? 1.0 : double(done) / double(total));
}

} // namespace kez::dman::comm
