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
    // Whether the program's instrument ports are open.
    static bool instrumentConnected();
    static QString notConnectedText();

    // "<category> <area label>", the data a read or write was about.
    static QString areaText(int category, int memType, int number);

    // A failed read: nothing on the instrument changed.
    static QString readFailed(const QString &what);
    // A failed write: `partlyWritten` tells whether some of it may have reached
    // the instrument.
    static QString writeFailed(const QString &what, bool partlyWritten);

    // Shows the communication error with `cause` as its detail; the detail is
    // the not-connected text whenever the instrument is not connected.
    static void report(const QString &cause);
};

} // namespace kez::ped::gui
