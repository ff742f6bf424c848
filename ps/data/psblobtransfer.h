#pragma once

#include "pstypes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kez::ted::data {

class PsDataContainer;

// Whole parameter sets as blobs and their transfer to and from the instrument.
// GUI thread only; the reads and the bulk sends block until the communication
// thread has finished them.

// (category, parameter id) pairs that decoding sets before all other values.
using PsDecodePriority = QSet<QPair<int, int>>;
const PsDecodePriority &decodePriority();
void addDecodePriority(int category, int id);

// One set of a batch send: the container (not owned) and where it goes.
struct PsSendItem
{
    PsDataContainer *container = nullptr;
    int memType = 0;
    int number = 0;
};

// The container's values (stored, else default) as a blob; empty when the
// category has no bit placement.
QByteArray encodePsDataContainer(const PsDataContainer &container);
// Replaces the container's values with the blob's, announcing but never
// sending them.
void decodePsBlobInto(PsDataContainer &container, const QByteArray &blob);
// Reads every value from the given memory. Stops at the first read that brings
// no value and returns false; values read before it stay stored.
bool fetchAllValues(PsDataContainer &container, int memType, int number);
// Sends every value, one message per parameter, to the container's own memory.
void sendAllValues(PsDataContainer &container);
// Sends the set by bulk dump; an empty blob sends nothing.
void sendPsDataContainer(const PsDataContainer &container, int memType, int number);
// Sends all sets in one bulk transfer; false with nothing sent when the list is
// empty or any set encodes to nothing. A tone sent into Store memory is made
// part 1's tone before the transfer unless `storeToneSelectedFirst` is false.
// `dataSent`, when given, tells whether any of the data went out.
bool sendPsDataContainers(const QList<PsSendItem> &items, bool storeToneSelectedFirst = true,
                          bool *dataSent = nullptr);
// Asks the instrument where each parameter lies in the blob: "key,first,last".
// Stops at the first read that brings no value, with `*ok` false; the lines
// read before it are returned.
QStringList queryBitPlacement(kez::dman::sysex::PS::Category category, bool *ok = nullptr);
// (key, text) of stored values whose value table does not know the text.
QList<QPair<QString, QString>> findInvalidValueTexts(PsDataContainer &container);

} // namespace kez::ted::data
