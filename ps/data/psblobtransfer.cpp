/*
 * Converts a container's value texts to a category's packed bit blob and back, and moves whole
 * sets to and from the instrument, as one blob or path by path. Encoding and decoding share one
 * field list per category, built on first use from the bit-placement table. The blob senders
 * encode first and treat an empty blob as nothing to send. Two checks work on the template's
 * paths: one asks the instrument where each path's bits lie, the other looks for texts the string
 * table does not list.
 */
#include "psblobtransfer.h"

#include "bulkdataitem.h"
#include "keyboardcommunicatorted.h"
#include "psbitplacement.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "pstemplate.h"

#include <QObject>
#include <QSet>
#include <QVector>

#include <array>
#include <mutex>

namespace kez::ted::data {

using kez::dman::sysex::PS::Category;

namespace {

// The set is built on the first call, so pairs can be added even while other files' statics are
// being initialised.
PsDecodePriority &decodePriorityStore()
{
    static PsDecodePriority pairs;
    return pairs;
}

// System parameters that aim the bit-placement query at one parameter.
enum SystemParameter : ushort {
    // Read with index 0 for the first bit and index 1 for the last.
    BitPlacement = 59,
    // Written once per block level, with the level as its index.
    TargetBlock = 60,
    TargetIndex = 61,
    TargetId = 62,
    PsCategory = 25,
};

// One field of a category's blob with its path taken apart, made once per
// category: whole-set encoding and decoding then touch no path text.
struct BlobField
{
    QString key;
    PsKeyParts parts;
    QString path; // the path as the container stores it
    uint firstBit = 0;
    uint lastBit = 0;
    // Decides whether decoding stores by the prepared parts and path or by the key text.
    bool named = false;      // the path names one of the category's parameters
    // When false, the field still takes up its bits but encodes 0.
    bool inTemplate = false; // the whole-set template lists the path
};

QVector<BlobField> makeBlobFields(Category category)
{
    const QStringList templateKeys = psTemplateKeys(category);
    const QSet<QString> listed(templateKeys.cbegin(), templateKeys.cend());
    const PsDataContainer names(category);
    QVector<BlobField> fields;
    for (const PsBitPlaceField &placed : psBitPlacementTable(category)) {
        BlobField field{placed.key, {}, {}, placed.firstBit, placed.lastBit, false, listed.contains(placed.key)};
        // Fills in the field's parts, which the next line needs to build the stored path.
        field.named = names.namesParameter(placed.key, &field.parts);
        field.path = names.key(field.parts.id, field.parts.blocks, field.parts.index);
        fields.append(field);
    }
    return fields;
}

// Each category has its own once flag, so threads asking for the same category first wait for a
// single build, and later calls just read the finished list.
const QVector<BlobField> &blobFields(Category category)
{
    static std::array<std::once_flag, kez::dman::sysex::PS::None> made;
    static std::array<QVector<BlobField>, kez::dman::sysex::PS::None> fields;
    static const QVector<BlobField> none;
    // Must come before the arrays are indexed. An out-of-range category gets an empty list, hence
    // an empty blob when encoding.
    if (category < 0 || category >= kez::dman::sysex::PS::None)
        return none;
    std::call_once(made[category], [category] { fields[category] = makeBlobFields(category); });
    return fields[category];
}

void sendSystemValue(comm::KeyboardCommunicatorTed *comm, ushort id, int value, ushort index)
{
    comm->sendParameterValue(0, id, value, index, 0, {}, 0);
}

uint readSystemValue(comm::KeyboardCommunicatorTed *comm, ushort index, bool *ok)
{
    return uint(comm->getParameterValue(0, BitPlacement, index, 0, {}, 0, ok));
}

} // namespace

const PsDecodePriority &decodePriority()
{
    return decodePriorityStore();
}

void addDecodePriority(int category, int id)
{
    decodePriorityStore().insert(qMakePair(category, id));
}

QByteArray encodePsDataContainer(const PsDataContainer &container)
{
    // Paths of the table that the template lacks encode 0, as do values
    // without a field.
    const Category category = container.category();
    QByteArray blob;
    for (const BlobField &field : blobFields(category)) {
        const PsKeyParts &parts = field.parts;
        const uint value = field.inTemplate
            ? uint(container.textToValue(container.valueText(field.key, parts), parts.id, parts.blocks, parts.index))
            : 0;
        insertBits(blob, value, field.firstBit, field.lastBit);
    }
    const int alignment = psBlobAlignment(category);
    // Pads with zero bytes to a whole multiple: with an alignment of 4, a 10-byte blob has
    // remainder 2 and gets 2 more bytes. An empty blob stays empty, which the senders rely on to
    // detect it.
    if (!blob.isEmpty() && blob.size() % alignment != 0)
        blob.append(alignment - blob.size() % alignment, '\0');
    return blob;
}

void decodePsBlobInto(PsDataContainer &container, const QByteArray &blob)
{
    const Category category = container.category();
    // Balanced by the increment at the end, so a return added in between would leave the count
    // lowered.
    container.decrementSendBlock();
    container.clear(false);
    const QVector<BlobField> &fields = blobFields(category);
    const PsDecodePriority &priority = decodePriority();
    // Two passes over the same table: parameters registered with addDecodePriority() are stored
    // first, then the rest, each pass in table order. A field matches exactly one pass, so it is
    // stored once.
    for (const bool first : {true, false}) {
        for (const BlobField &field : fields) {
            const PsKeyParts &parts = field.parts;
            // The pair holds no blocks or index, so a registered id puts all of its fields in the
            // first pass.
            if (priority.contains(qMakePair(int(category), parts.id)) != first)
                continue;
            // Bits are taken as 32-bit unsigned and then reread as signed, so 0xFFFFFFFF becomes
            // -1.
            const int value = int(uint(extractBits(blob, field.firstBit, field.lastBit)));
            const QString text = container.valueToText(category, parts.id, value, parts.blocks, parts.index);
            if (field.named)
                container.setValueText(text, parts, field.path, true);
            else
                container.setValueText(field.key, text);
        }
    }
    container.incrementSendBlock();
}

bool fetchAllValues(PsDataContainer &container, int memType, int number)
{
    for (const QString &key : psTemplateKeys(container.category())) {
        // Stops at the first path that fails; the paths before it have already been fetched.
        if (!container.fetchValue(key, memType, number))
            return false;
    }
    return true;
}

// Sends one message call per template path, in template order, instead of one blob.
void sendAllValues(PsDataContainer &container)
{
    for (const QString &key : psTemplateKeys(container.category()))
        container.sendValueText(key, container.valueText(key));
}

void sendPsDataContainer(const PsDataContainer &container, int memType, int number)
{
    const QByteArray blob = encodePsDataContainer(container);
    if (blob.isEmpty())
        return;
    PsDataContainer::communicator()->sendBulkDataSync(container.category(), blob, number, memType);
}

bool sendPsDataContainers(const QList<PsSendItem> &items, bool storeToneSelectedFirst, bool *dataSent)
{
    // Cleared up front, so the early returns below also leave it defined.
    if (dataSent)
        *dataSent = false;
    if (items.isEmpty())
        return false;
    QList<dman::comm::BulkDataItem> bulk;
    // Every item is encoded before anything is sent, so one null container or empty blob cancels
    // the whole list.
    for (const PsSendItem &item : items) {
        if (!item.container)
            return false;
        QByteArray blob = encodePsDataContainer(*item.container);
        if (blob.isEmpty())
            return false;
        bulk.append({item.container->category(), item.memType, item.number, std::move(blob)});
    }
    return PsDataContainer::communicator()->sendBulkDataListSync(bulk, storeToneSelectedFirst, dataSent);
}

QStringList queryBitPlacement(Category category, bool *ok)
{
    // Owns the container made next, which is therefore deleted on return.
    QObject owner;
    auto *container = new PsDataContainer(category, &owner);
    auto *comm = PsDataContainer::communicator();
    QStringList lines;
    bool answered = true;
    for (const QString &key : psTemplateKeys(category)) {
        PsKeyParts parts;
        container->parseKey(key, &parts);
        // The instrument must be aimed at the parameter before the reads below: category, id,
        // index, then one block number per level. A path with two levels sends its blocks with
        // indexes 0 and 1.
        sendSystemValue(comm, PsCategory, int(category), 0);
        sendSystemValue(comm, TargetId, parts.id, 0);
        sendSystemValue(comm, TargetIndex, int(parts.index), 0);
        for (int level = 0; level < parts.blocks.size(); ++level)
            sendSystemValue(comm, TargetBlock, parts.blocks.at(level), ushort(level));
        // A silent instrument would cost a reply time-out per read: stop at the first.
        const uint first = readSystemValue(comm, 0, &answered);
        const uint last = answered ? readSystemValue(comm, 1, &answered) : 0;
        if (!answered)
            break;
        lines.append(QStringLiteral("%1,%2,%3").arg(key).arg(first).arg(last));
    }
    // On failure the lines gathered so far are still returned, so callers need this flag to tell a
    // partial list from a full one.
    if (ok)
        *ok = answered;
    return lines;
}

QList<QPair<QString, QString>> findInvalidValueTexts(PsDataContainer &container)
{
    const Category category = container.category();
    QList<QPair<QString, QString>> invalid;
    for (const QString &key : psTemplateKeys(category)) {
        if (!container.contains(key))
            continue;
        PsKeyParts parts;
        container.parseKey(key, &parts);
        // A table entry may serve several blocks and answer for the one last named, as the synth
        // oscillators' does, so it is updated before its texts are read.
        PsItemStringTable::update(category, parts.id, &container, parts.blocks, parts.index);
        const QStringList texts = PsItemStringTable::texts(category, parts.id);
        const QString text = container.valueText(key);
        // A parameter without listed texts cannot be checked this way and is not reported.
        if (!texts.isEmpty() && !texts.contains(text))
            invalid.append(qMakePair(key, text));
    }
    return invalid;
}

} // namespace kez::ted::data
