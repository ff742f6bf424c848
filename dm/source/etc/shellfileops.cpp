#include "shellfileops.h"
#include "safesave.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kez::dman::etc {

namespace {

constexpr qint64 CopyChunkSize = 64 * 1024;

// Writes the source's bytes beside the target and swaps the result in only
// when it is complete, so a failed copy leaves the old target intact.
bool copyComplete(const QString &sourcePath, const QString &targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    for (;;) {
        const QByteArray chunk = source.read(CopyChunkSize);
        if (chunk.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                target.cancelWriting();
            break;
        }
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            break;
        }
    }
    return commitCompletely(target);
}

// The user's trash folder with its two sub-folders, created owner-only when
// missing. False when it cannot be set up.
bool ensureHomeTrash()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome))
        return false;
    const QDir data(dataHome);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &sub : {QStringLiteral("Trash"), QStringLiteral("Trash/files"),
                               QStringLiteral("Trash/info")}) {
        if (!QFileInfo(data.filePath(sub)).isDir() && !data.mkdir(sub, ownerOnly))
            return false;
    }
    return QFileInfo(data.filePath(QStringLiteral("Trash/files"))).isWritable()
           && QFileInfo(data.filePath(QStringLiteral("Trash/info"))).isWritable();
}

// Remembers "to all" answers across the files of one collectFiles call.
class ReplaceDecision
{
public:
    explicit ReplaceDecision(const ReplaceQuestion &ask) : m_ask(ask) {}

    ReplaceAnswer decide(const QFileInfo &source, const QString &targetPath)
    {
        if (m_answerForAll)
            return m_lastAnswer;
        m_lastAnswer = m_ask ? m_ask(source, targetPath) : ReplaceAnswer::Keep;
        m_answerForAll = m_lastAnswer == ReplaceAnswer::ReplaceAll
                         || m_lastAnswer == ReplaceAnswer::KeepAll;
        return m_lastAnswer;
    }

private:
    const ReplaceQuestion &m_ask;
    ReplaceAnswer m_lastAnswer = ReplaceAnswer::Keep;
    bool m_answerForAll = false;
};

} // namespace

bool moveToRecycleBin(const QString &path)
{
    // QFile::moveToTrash moves the file into the working folder when it cannot
    // set up the user's trash, so the trash must exist before it is called.
    // It only ever moves: when no trash takes the file, the file stays.
    if (!ensureHomeTrash())
        return false;
    return QFile::moveToTrash(path);
}

bool collectFiles(const QList<QFileInfo> &files, const QDir &targetFolder,
                  const ReplaceQuestion &askReplace)
{
    if (files.isEmpty() || !targetFolder.exists())
        return false;
    ReplaceDecision decision(askReplace);
    bool allDone = true;
    for (const QFileInfo &source : files) {
        if (!source.exists() || source.isDir()) {
            allDone = false;
            continue;
        }
        const QString targetPath = targetFolder.absoluteFilePath(source.fileName());
        const QFileInfo target(targetPath);
        if (target.exists()) {
            if (target.isDir()) {
                allDone = false;
                continue;
            }
            if (target.canonicalFilePath() == source.canonicalFilePath())
                continue; // already in place
            const ReplaceAnswer answer = decision.decide(source, targetPath);
            if (answer == ReplaceAnswer::Cancel)
                return false;
            if (answer == ReplaceAnswer::Keep || answer == ReplaceAnswer::KeepAll)
                continue;
        }
        if (!copyComplete(source.absoluteFilePath(), targetPath))
            allDone = false;
    }
    return allDone;
}

} // namespace kez::dman::etc
