/*
 * Appends each message as a flushed text line to a file opened on first use, with one mutex
 * covering the enabled state, the file and the write.
 */
#include "midilog.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMutexLocker>

namespace kez::dman::midi {

namespace {
// Copies of the log lines in the debug output; off unless enabled by rules.
Q_LOGGING_CATEGORY(lcMidiLog, "qz.midi.log", QtInfoMsg)
}

MidiLog::MidiLog(const QString &fileName) : file_(fileName)
{
}

bool MidiLog::isEnabled() const
{
    QMutexLocker lock(&mutex_);
    return enabled_;
}

QByteArray MidiLog::formatLine(const QByteArray &msg, bool sent)
{
    // The bytes 90 3C 40, when sent, give the stamp followed by " : SND : 903c40".
    return QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-hhmmss-zzz")).toLatin1()
        + (sent ? " : SND : " : " : RCV : ") + msg.toHex();
}

void MidiLog::write(const QByteArray &msg, bool sent)
{
    QMutexLocker lock(&mutex_);
    if (!enabled_)
        return;
    // A failed open clears the flag for good, so later calls return early and do not retry the
    // file.
    if (!file_.isOpen() && !file_.open(QIODevice::Append)) {
        enabled_ = false;
        return;
    }
    const QByteArray line = formatLine(msg, sent);
    file_.write(line + '\n');
    file_.flush();
    qCDebug(lcMidiLog) << line;
}

void writeMidiLog(const QByteArray &msg, bool sent)
{
    static MidiLog log(QStringLiteral("MidiLog.txt"));
    log.write(msg, sent);
}

} // namespace kez::dman::midi
