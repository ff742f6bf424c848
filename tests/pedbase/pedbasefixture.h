#pragma once

// The program's communicator on the loopback instrument with named user areas,
// and what the instrument heard of the system parameters that select and name
// its memory areas: the writes in order, and the area numbers selected.

#include "abstractcommand.h"
#include "communicatorfixture.h"
#include "datacategory.h"
#include "heardmessages.h"
#include "ipsdecoder.h"
#include "msgerror.h"
#include "pstypes.h"
#include "sysexmessage.h"
#include "virtualinstrument.h"

#include <QList>
#include <QPair>

namespace pedbasetest {

// The system parameter that selects an area's number.
constexpr int SelectedNumberId = 27;

// (id, value) of every system parameter write heard, in order.
inline QList<QPair<int, int>> systemWrites(const QList<QByteArray> &messages)
{
    using namespace kez::dman::sysex;
    QList<QPair<int, int>> writes;
    for (const QByteArray &msg : messages) {
        if (msg.size() <= BodyOffset || quint8(msg.at(KindOffset)) != MsgKind::IPS
            || quint8(msg.at(BodyOffset)) != PS::System)
            continue;
        IPSDecoder decoder;
        try {
            decoder.decode(msg);
        } catch (const msg_error &) {
            continue;
        }
        // The parameter id is the 14-bit field at byte 18 of the address.
        writes.append({parameterIdOf(msg).value_or(-1), decoder.values().value(0, -1)});
    }
    return writes;
}

// The area numbers selected, one per area query or name read, in order.
inline QList<int> selectedNumbers(const QList<QByteArray> &messages)
{
    QList<int> numbers;
    for (const auto &write : systemWrites(messages)) {
        if (write.first == SelectedNumberId)
            numbers.append(write.second);
    }
    return numbers;
}

inline QList<QByteArray> transcriptMessages(const qztest::VirtualInstrument &instrument)
{
    QList<QByteArray> messages;
    for (const qztest::TranscriptEntry &entry : instrument.transcript())
        messages.append(entry.msg);
    return messages;
}

struct AreaRig
{
    static constexpr int ReplyTimeoutMs = 2000;

    bool start() { return rig.start(ReplyTimeoutMs, ReplyTimeoutMs); }
    void stop() { rig.stop(); }
    // Before each test: the usual reply time-out and an idle, well-behaved
    // instrument without areas; false when it stayed busy.
    bool reset()
    {
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(ReplyTimeoutMs);
        if (!rig.reset())
            return false;
        instrument().removeAllAreas();
        return true;
    }
    qztest::VirtualInstrument &instrument() { return rig.instrument(); }
    // What the instrument heard of everything queued so far (the transcript is
    // cleared); {"marker missing"} when it did not all arrive.
    QList<QByteArray> heard() { return qztest::heardBeforeMarker(*rig.communicator, instrument()); }
    // Puts data named `name` into user area `row` of the category, where the
    // instrument keeps it (tones of every kind in the tone store).
    void storeUserArea(int category, int row, const QString &name)
    {
        using kez::dman::data::DataCategory;
        const DataCategory *dataCategory = DataCategory::fromCategoryNumber(uint(category));
        instrument().setArea(dataCategory->indexCategoryNumber(), kez::dman::sysex::PS::Store,
                             dataCategory->indexOfArea(row), QByteArray(32, '\x01'), name);
    }

    communicatortest::CommunicatorRig rig;
};

} // namespace pedbasetest
