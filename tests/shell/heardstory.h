#pragma once

// What the window tests of the parameter-edit page ask of the messages the
// loopback instrument heard, and how they tell them when a check fails.

#include "psparameterid.h"
#include "pstypes.h"
#include "sysexmessage.h"
#include "virtualinstrument.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace heardstory {

// The category a message names (-1 for a message too short to name one).
inline int categoryOf(const qztest::TranscriptEntry &entry)
{
    return entry.msg.size() > kez::dman::sysex::BodyOffset ? quint8(entry.msg.at(kez::dman::sysex::BodyOffset)) : -1;
}

// The parameter a parameter message names (-1 for one too short to name it).
inline int parameterIdOf(const qztest::TranscriptEntry &entry)
{
    return kez::dman::sysex::parameterIdOf(entry.msg).value_or(-1);
}

// The messages as the instrument heard them: kind, category and, for a
// parameter message, the parameter's id; a message of no kind (a channel
// message) in hex.
inline QString describeHeard(const QList<qztest::TranscriptEntry> &heard)
{
    namespace MsgKind = kez::dman::sysex::MsgKind;
    QStringList described;
    for (const qztest::TranscriptEntry &entry : heard) {
        if (entry.kind < 0) {
            described.append(QString::fromLatin1(entry.msg.toHex()));
            continue;
        }
        QString text = QString::number(entry.kind) + QLatin1Char(':') + QString::number(categoryOf(entry));
        if (entry.kind == MsgKind::IPS || entry.kind == MsgKind::IPR)
            text += QLatin1Char('/') + QString::number(parameterIdOf(entry));
        described.append(text);
    }
    return described.join(QLatin1Char(' '));
}

// How many messages of the kind (and the category; -1: any) the instrument heard.
inline int heardCount(const QList<qztest::TranscriptEntry> &heard, int kind, int category = -1)
{
    return int(std::count_if(heard.cbegin(), heard.cend(), [&](const qztest::TranscriptEntry &entry) {
        return entry.kind == kind && (category < 0 || categoryOf(entry) == category);
    }));
}

// Whether the instrument heard a write of the parameter.
inline bool heardWrite(const QList<qztest::TranscriptEntry> &heard, kez::dman::sysex::PS::Category category,
                       const char *parameter)
{
    const int id = PsGetParameterIdByName(category, QLatin1String(parameter));
    return std::any_of(heard.cbegin(), heard.cend(), [&](const qztest::TranscriptEntry &entry) {
        return entry.kind == kez::dman::sysex::MsgKind::IPS && categoryOf(entry) == category
            && parameterIdOf(entry) == id;
    });
}

// Whether the last parameter write the instrument heard is one of the parameter.
inline bool lastWriteIs(const QList<qztest::TranscriptEntry> &heard, kez::dman::sysex::PS::Category category, int id)
{
    const auto last = std::find_if(heard.crbegin(), heard.crend(), [](const qztest::TranscriptEntry &entry) {
        return entry.kind == kez::dman::sysex::MsgKind::IPS;
    });
    return last != heard.crend() && categoryOf(*last) == category && parameterIdOf(*last) == id;
}

// Whether the instrument heard a data packet of the category.
inline bool heardData(const QList<qztest::TranscriptEntry> &heard, kez::dman::sysex::PS::Category category)
{
    return heardCount(heard, kez::dman::sysex::MsgKind::HBS, category) > 0;
}

} // namespace heardstory
