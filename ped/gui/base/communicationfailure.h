#pragma once

#include "individualparametercommand.h"

#include <QCoreApplication>
#include <QString>

namespace kez::ped::gui {

// What failed in work with the instrument, in its own words, and what the
// failed step itself may have left on the instrument. The work's box adds
// what the work changed before and after it.
struct InstrumentFailure
{
    enum class Left {
        Nothing,       // the step changed nothing: a read, a refusal
        NoneOfItsData, // a write of which nothing went out
        PartOfItsData, // a write of which some may have gone out
        AsTold,        // the words themselves say what may have changed
    };
    QString what;
    Left left = Left::Nothing;
    // Whether the words tell that one request to the instrument, a read or
    // a write, failed: said of a request that never left, they are untrue.
    bool tellsRequest = false;
};

// What the parameter editors tell the user below "Communication Error": that
// the instrument is not connected, or which read or write failed and what on
// the instrument changed.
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
    // Said below a failed write of which some data may have gone out.
    static QString partlyWrittenText();
    // Said below a failed write of which nothing went out, after other changes.
    static QString noneWrittenText();

    // "<category> <area label>", the data a read or write was about.
    static QString areaText(int category, int memType, int number);

    static InstrumentFailure readFailed(const QString &what);
    // A failed read told in words of its own.
    static InstrumentFailure readFailedAs(const QString &sentence);
    // The instrument left a request unanswered twice: what it was asked,
    // and that it was never asked the request itself where only the status
    // read asked on the request's behalf went out.
    static InstrumentFailure silence(const dman::comm::IndividualParameterCommand::Silence &silence);
    // A failed write: `partlyWritten` tells whether some of it may have
    // reached the instrument.
    static InstrumentFailure writeFailed(const QString &what, bool partlyWritten);

    // Shows the communication error with `text` as its detail. Work that
    // began while the instrument was connected shows its text, followed by
    // the disconnected text when the instrument is gone by then; other work
    // says only that the instrument is not connected, where it is not.
    static void show(const QString &text, bool beganConnected);

private:
    // What asking the parameter asks, to follow "when asked".
    static QString askedText(int category, int id);
};

} // namespace kez::ped::gui
