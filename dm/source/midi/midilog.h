#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

namespace kez::dman::midi {

// Diagnostic log of MIDI messages: one line per message with a local time
// stamp, the direction and the bytes in hex. The file is opened in append
// mode on the first line; when it cannot be opened, the log stays off for the
// rest of its life. Writing never fails its caller and is safe from any thread.
class MidiLog
{
public:
    explicit MidiLog(const QString &fileName);

    void write(const QByteArray &msg, bool sent);
    bool isEnabled() const;

    // The line written for a message, without its line feed.
    static QByteArray formatLine(const QByteArray &msg, bool sent);

private:
    mutable QMutex mutex_;
    QFile file_;
    bool enabled_ = true;
};

// Appends one line for `msg` to "MidiLog.txt" in the current directory
// (sent: "SND", else "RCV"). One process-wide log, on at start.
void writeMidiLog(const QByteArray &msg, bool sent);

} // namespace kez::dman::midi
