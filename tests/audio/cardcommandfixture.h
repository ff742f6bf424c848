#pragma once

// A card in a temporary folder, a temporary folder of its own for the work
// files, and a run of a card command on a thread of its own with the
// progress indicator's cancel and suspend signals wired as the communicator
// wires them.

#include "cardaudiocontrolfile.h"
#include "cardcommandsignals.h"
#include "diskspaceinfo.h"
#include "filecopycommandresult.h"
#include "temppathoverride.h"
#include "testfiles.h"
#include "wavefilecopytosdcommand.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

namespace cardtest {

using kez::dman::comm::FileCopyCommandResult;
using kez::dman::comm::WaveFileCopyToSdCommand;
using kez::dman::file::CardAudioControlFile;
using Entry = CardAudioControlFile::Entry;
using EndMark = CardAudioControlFile::EndMark;

constexpr int ThreadWaitMs = 120000;

inline Entry entry(const QString &name, int code, const QString &dataName, quint32 dataSize = 4, qint32 seconds = 0)
{
    Entry e;
    e.name = name;
    e.extension = QStringLiteral("WV7");
    e.samplingRateCode = code;
    e.dataSize = dataSize;
    e.seconds = seconds;
    e.dataName = dataName;
    return e;
}

// A temporary folder holding the card ("card/MUSICDAT"), the PC's files
// ("pc") and the temporary folder the work files go to ("tmp").
class CardSandbox
{
public:
    CardSandbox()
    {
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("card/MUSICDAT"));
        root.mkpath(QStringLiteral("pc"));
        root.mkpath(QStringLiteral("tmp"));
        m_temp = std::make_unique<TempPathOverride>(root.filePath(QStringLiteral("tmp")));
    }
    ~CardSandbox()
    {
        kez::dman::etc::DiskSpaceInfo::setQuery({});
        // Folders a test made read-only are opened again, so that they go.
        for (const QString &path : {audio().path(), pc().path()})
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool isValid() const { return m_dir.isValid(); }
    QDir root() const { return QDir(m_dir.path()); }
    QDir audio() const { return QDir(m_dir.filePath(QStringLiteral("card/MUSICDAT"))); }
    QDir pc() const { return QDir(m_dir.filePath(QStringLiteral("pc"))); }
    QDir temp() const { return QDir(m_dir.filePath(QStringLiteral("tmp"))); }

    QString controlFilePath() const { return audio().filePath(QLatin1String(CardAudioControlFile::FileName)); }
    // Writes the control file as the program does, read-only.
    void writeControlFile(const QList<Entry> &entries, const EndMark &mark = EndMark(0, 7)) const
    {
        CardAudioControlFile file;
        for (const Entry &e : entries)
            file.appendEntry(e);
        file.setEndMark(mark);
        QCOMPARE(file.saveToCard(controlFilePath()), 0);
    }
    // The control file's entries; none when it does not load.
    QList<Entry> entries() const
    {
        CardAudioControlFile file;
        return file.load(controlFilePath()) == 0 ? file.entries() : QList<Entry>();
    }
    QByteArray controlBytes() const { return readBytes(controlFilePath()); }
    // Files of the audio folder, hidden ones included.
    QStringList cardFiles() const { return audio().entryList(QDir::Files | QDir::Hidden); }
    QStringList workFiles() const { return temp().entryList(QDir::Files | QDir::Hidden); }
    // A file of the card's audio folder, written as bytes.
    QString cardFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = audio().filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    // A file of the PC folder, written as bytes.
    QString pcFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = pc().filePath(name);
        writeBytes(path, bytes);
        return path;
    }

    // Every folder the volume query is asked about has `freeBytes` free.
    static void reportFreeBytes(quint64 freeBytes)
    {
        kez::dman::etc::DiskSpaceInfo::setQuery([freeBytes](const QDir &) {
            return kez::dman::etc::DiskSpaceInfo::Space{freeBytes, freeBytes};
        });
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TempPathOverride> m_temp;
};

// What a command reported, recorded on the thread that ran it; read by the
// test only after that thread has ended.
struct Reports
{
    int started = 0;
    int finished = 0;
    QList<int> percents; // progress2, in order
    int otherTotals = 0;  // progress2 reports whose total was not 100
    FileCopyCommandResult result;
};

// Runs a card command's execute() on a thread of its own, like the
// communication thread, with the sender wired to it as the registration does.
class CardCommandRun
{
public:
    CardCommandRun(WaveFileCopyToSdCommand &command, ProgressSender &sender)
        : m_command(command)
        , m_sender(sender)
    {
        using kez::dman::comm::AbstractCommand;
        QObject::connect(&sender, &ProgressSender::cancelRequested, &command, &WaveFileCopyToSdCommand::cancel,
                         Qt::DirectConnection);
        // Direct, as when the indicator in the command's own thread sends it;
        // a test thread may send it too.
        QObject::connect(&sender, &ProgressSender::suspendRequested, &command, &AbstractCommand::setSuspended,
                         Qt::DirectConnection);
        command.setConverterSignalSources(&sender, SIGNAL(cancelRequested()), &sender,
                                          SIGNAL(suspendRequested(bool)));
        recordStartAndFinish(command, m_context, m_reports);
        QObject::connect(&command, &WaveFileCopyToSdCommand::progress2, &m_context,
                         [this](int percent, int total) { recordProgress(percent, total); }, Qt::DirectConnection);
    }

    // Sends the sender's cancel from the command's thread at the first
    // progress2 of at least `percent`.
    void cancelAt(int percent) { m_cancelAt = percent; }
    // Sends the sender's suspension likewise; suspendSent() tells when.
    void suspendAt(int percent) { m_suspendAt = percent; }
    bool suspendSent() const { return m_suspendSent; }

    void start()
    {
        m_thread.reset(QThread::create([this] { m_command.execute(); }));
        m_thread->start();
    }
    // Waits for the run's end; the reports.
    Reports wait()
    {
        if (!m_thread->wait(ThreadWaitMs))
            qFatal("the card command did not end");
        return m_reports;
    }
    Reports run()
    {
        start();
        return wait();
    }

private:
    void recordProgress(int percent, int total)
    {
        if (total != 100)
            ++m_reports.otherTotals;
        m_reports.percents.append(percent);
        if (m_cancelAt >= 0 && percent >= m_cancelAt) {
            m_cancelAt = -1;
            Q_EMIT m_sender.cancelRequested();
        }
        if (m_suspendAt >= 0 && percent >= m_suspendAt) {
            m_suspendAt = -1;
            Q_EMIT m_sender.suspendRequested(true);
            m_suspendSent = true;
        }
    }

    WaveFileCopyToSdCommand &m_command;
    ProgressSender &m_sender;
    Reports m_reports;
    int m_cancelAt = -1;
    int m_suspendAt = -1;
    std::atomic<bool> m_suspendSent{false};
    QObject m_context; // ends the recording connections with the run
    std::unique_ptr<QThread> m_thread;
};

// True when the percents never fall and end at 100.
inline bool risesTo100(const QList<int> &percents)
{
    return !percents.isEmpty() && percents.last() == 100 && std::is_sorted(percents.cbegin(), percents.cend());
}

} // namespace cardtest
