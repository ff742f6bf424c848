#pragma once

#include "bulkdataitem.h"
#include "commanderrorcode.h"
#include "pstypes.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace kez::dman::comm {

// Outcome of a bulk receive: the main item with the name the instrument
// reports (or, when it left that read unanswered, the name the requester saw
// for the area), and the follow-up items in transfer order.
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
    QString detail; // what the user is told about a failure beyond its message
    bool dataReceived = false; // some of the data came in before the receive ended
};

} // namespace kez::dman::comm

Q_DECLARE_METATYPE(kez::dman::comm::BulkReceiveCommandResult)
