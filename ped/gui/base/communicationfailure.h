#pragma once

#include <QCoreApplication>
#include <QString>

namespace kez::ped::gui {

// What the parameter editors tell the user below "Communication Error": that
// the instrument is not connected, or which read or write failed and whether
// anything on the instrument changed.
class CommunicationFailure
{
    Q_DECLARE_TR_FUNCTIONS(CommunicationFailure)
public:
    // Whether the program's instrument ports are open and still there.
    static bool instrumentConnected();
    static QString notConnectedText();
    // Said below a failure after which the instrument was found gone.
    static QString disconnectedText();
    // Said below a failure of work that changed nothing on the instrument.
    static QString nothingChangedText();

    // "<category> <area label>", the data a read or write was about.
    static QString areaText(int category, int memType, int number);

    // A failed read: nothing on the instrument changed.
    static QString readFailed(const QString &what);
    // A failed write: `partlyWritten` tells whether some of it may have reached
    // the instrument.
    static QString writeFailed(const QString &what, bool partlyWritten);

    // Whether a Hold keeps the failure back instead of showing it (and
    // counts it).
    static bool heldBack();

    // Shows the communication error with `cause` as its detail, for work
    // that may have begun without an instrument: the detail is the
    // not-connected text whenever the instrument is not connected.
    static void report(const QString &cause);
    // The same for work that reached the instrument, or began while it was
    // connected: `cause` says what happened and is always shown, followed by
    // the disconnected text while the instrument is not connected.
    static void reportKeepingCause(const QString &cause);

    // While one lives, failures are kept instead of shown, so that the work
    // that made it tells in one box what reached the instrument.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        // Whether a failure was kept since it was made.
        bool failed() const;

    private:
        quint64 m_keptBefore;
    };
};

} // namespace kez::ped::gui
