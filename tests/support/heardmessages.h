#pragma once

#include "keyboardcommunicatorted.h"
#include "virtualinstrument.h"

#include <QTest>

namespace qztest {

// What the instrument heard since its transcript was last cleared (of one
// kind, or all; the transcript is cleared again). A probe queued through the
// communicator behind everything it holds proves that every earlier queued
// message has arrived; the probe itself is only counted, never recorded, so
// no message an editor sends can end the wait early. {"marker missing"} when
// it did not come in time.
inline QList<QByteArray> heardBeforeMarker(kez::ted::comm::KeyboardCommunicatorTed &communicator,
                                           VirtualInstrument &instrument, int kind = -1, int timeoutMs = 5000)
{
    const qint64 probes = instrument.probesReceived();
    communicator.sendMidiMessage(VirtualInstrument::probe());
    const bool arrived = QTest::qWaitFor([&] { return instrument.probesReceived() > probes; }, timeoutMs);
    if (!arrived || !instrument.waitIdle(timeoutMs))
        return {"marker missing"};
    const QList<TranscriptEntry> entries = instrument.transcript();
    instrument.clearTranscript();
    QList<QByteArray> messages;
    for (const TranscriptEntry &entry : entries) {
        if (kind < 0 || entry.kind == kind)
            messages.append(entry.msg);
    }
    return messages;
}

} // namespace qztest
