#pragma once

#include "bulkdataitem.h"
#include "commanderrorcode.h"
#include "pstypes.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace kez::dman::comm {

// Outcome of a bulk receive, one of two: received whole (`success`, no
// error), with the main item and the name the instrument reports (or, when
// it left that read unanswered, the name the requester saw for the area) and
// the follow-up items in transfer order; or not received, with the error that
// says why. Either may end with the instrument silent once the data was in.
struct BulkReceiveCommandResult
{
    bool success = false;
    int category = sysex::PS::None;
    int memoryType = 4; // not given
    int number = 0;
    QByteArray data;
    QString name;
    CommandErrorCode::T error = CommandErrorCode::NotRecorded;
    BulkDataItemList items;
    QString detail; // what the user is told beyond its message: why it failed, or the silence after it
    bool dataReceived = false; // some of the data came in before the receive ended
    // The instrument stopped answering (or went) once the data was in, before
    // it told the data's name: the rest of the batch is called off, and the
    // user is told, whether the data was kept or the receive was cancelled.
    bool silentAfterData = false;

    // The error whose message tells the user how the receive ended: none for
    // one that ended as asked (received whole, or cancelled), a communication
    // error when the instrument went silent after the data, else the failure's.
    CommandErrorCode::T toldError() const
    {
        if (silentAfterData)
            return CommandErrorCode::CommunicationError;
        return success ? CommandErrorCode::NoError : error;
    }
};

} // namespace kez::dman::comm

Q_DECLARE_METATYPE(kez::dman::comm::BulkReceiveCommandResult)
