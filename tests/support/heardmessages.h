#pragma once

#include "keyboardcommunicatorted.h"
#include "virtualinstrument.h"

#include <QTest>

namespace qztest {

// What the instrument heard since its transcript was last cleared (of one
// kind, or all; the transcript is cleared again). A marker queued behind
// everything the communicator holds proves that every earlier queued message
// has arrived; {"marker missing"} when it did not come in time.
inline QList<QByteArray> heardBeforeMarker(kez::ted::comm::KeyboardCommunicatorTed &communicator,
                                           VirtualInstrument &instrument, int kind = -1, int timeoutMs = 5000)
{
    const QByteArray marker = QByteArray::fromHex("bf7800"); // all sound off, channel 16
    communicator.sendAllSoundOff(15);
    QList<TranscriptEntry> entries;
    const bool arrived = QTest::qWaitFor([&] {
        entries = instrument.transcript();
        return !entries.isEmpty() && entries.last().msg == marker;
    }, timeoutMs);
    if (!arrived)
        return {"marker missing"};
    instrument.clearTranscript();
    entries.removeLast();
    QList<QByteArray> messages;
    for (const TranscriptEntry &entry : entries) {
        if (kind < 0 || entry.kind == kind)
            messages.append(entry.msg);
    }
    return messages;
}

} // namespace qztest
