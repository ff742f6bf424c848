#pragma once

#include "commanderrorcode.h"
#include "pstypes.h"

#include <QMetaType>
#include <QString>

namespace kez::dman::comm {

// Which item a bulk send is about to write; its start information.
struct BulkSendCommandInfo
{
    QString name;
    int category = sysex::PS::None;
    int number = 0;
};

// Outcome of a bulk send for the views.
struct BulkSendCommandResult
{
    CommandErrorCode::T error = CommandErrorCode::NotRecorded;
    int category = sysex::PS::None;
    int memoryType = 4; // not given
    int number = 0;
    QString detail; // what the user is told about a failure beyond its message
    // Whether a packet of the entries' data went out: a failed send may have
    // changed what the instrument holds only then.
    bool dataSent = false;
};

} // namespace kez::dman::comm

Q_DECLARE_METATYPE(kez::dman::comm::BulkSendCommandInfo)
Q_DECLARE_METATYPE(kez::dman::comm::BulkSendCommandResult)
