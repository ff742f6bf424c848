#pragma once

#include "abstractcommand.h"

#include <QDir>
#include <QString>

#include <utility>

class QFile;

namespace kez::dman::comm {

// Copies one file into a folder in chunks of 100 KiB on the communication
// thread, under a free numbered name made from the wanted one. Progress after
// every 16th chunk and at the end; cancel and suspend take effect between
// chunks. A failed copy leaves no target behind. Uses no MIDI. The base of the
// SD-card file commands, whose work reuses copyFile().
class FileCopyCommand : public AbstractCommand
{
    Q_OBJECT
public:
    static constexpr qint64 ChunkBytes = 102400;
    static constexpr int ChunksPerReport = 16;
    static constexpr unsigned long SuspendPollMs = 100;

    // A negative limit copies the whole file; the suffix includes its dot.
    FileCopyCommand(const QString &sourcePath, const QString &targetName, const QString &targetSuffix,
                    const QDir &targetFolder, qint64 byteLimit, QObject *parent = nullptr);

    // Waits while suspended (unless cancelled meanwhile), then answers the cancelled flag.
    bool isCancelled() const override;

    QString sourcePath() const { return m_sourcePath; }
    QString targetPath() const { return m_targetPath; }

    // Byte counts as progress(int,int) carries them: totals beyond the int
    // range are scaled down with their done count by one factor.
    static std::pair<int, int> progressInIntRange(quint64 done, quint64 total);

Q_SIGNALS:
    void progressByDouble(double fraction);

protected:
    void step() override;
    QVariant result() const override;
    bool needsInputClear() const override { return false; }

    // The subclasses' work moves both ends: the source becomes a converted
    // work file, the target a name of their own choosing.
    void setSourcePath(const QString &path) { m_sourcePath = path; }
    void setTargetPath(const QString &path) { m_targetPath = path; }
    qint64 byteLimit() const { return m_byteLimit; }
    QDir targetFolder() const { return m_targetFolder; }

    // Chooses the target in the folder and creates it empty at once.
    void prepareTarget();
    // Copies the source to the target and finishes with the copy's code.
    void copy();
    // The chunked copy of at most `limit` bytes (taken as unsigned): 0, or 5
    // cancelled, 6 source unreadable or short, 7 target not writable, 10 any
    // other failure; the target is removed on every failure.
    CommandErrorCode::T copyFile(const QString &source, const QString &target, qint64 limit);

private:
    CommandErrorCode::T copyOpened(const QString &source, const QString &target, qint64 limit);
    CommandErrorCode::T copyChunks(QFile &source, QFile &target, quint64 total);
    void reportProgress(quint64 done, quint64 total);

    QString m_sourcePath;
    QString m_targetPath;
    qint64 m_byteLimit;
    QDir m_targetFolder;
    QString m_targetName;
    QString m_targetSuffix;
};

} // namespace kez::dman::comm
