#include "psblobtransfer.h"

#include "bulkdataitem.h"
#include "keyboardcommunicatorted.h"
#include "psbitplacement.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "pstemplate.h"

#include <QObject>

namespace kez::ted::data {

using kez::dman::sysex::PS::Category;

namespace {

PsDecodePriority &decodePriorityStore()
{
    static PsDecodePriority pairs;
    return pairs;
}

// System parameters that aim the bit-placement query at one parameter.
enum SystemParameter : ushort {
    BitPlacement = 59,
    TargetBlock = 60,
    TargetIndex = 61,
    TargetId = 62,
    PsCategory = 25,
};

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
    const Category category = container.category();
    PsValueMap values;
    for (const QString &key : psTemplateKeys(category))
        values.insert(key, uint(container.textToValue(container.valueText(key), key)));
    return encodePsBlob(category, values, psBlobAlignment(category));
}

void decodePsBlobInto(PsDataContainer &container, const QByteArray &blob)
{
    const Category category = container.category();
    container.decrementSendBlock();
    container.clear(false);
    const PsValueList list = decodePsBlobToList(category, blob);
    const PsDecodePriority &priority = decodePriority();
    for (const bool first : {true, false}) {
        for (const auto &entry : list) {
            const bool isPriority =
                    priority.contains(qMakePair(int(category), container.parameterIdOfKey(entry.first)));
            if (isPriority != first)
                continue;
            container.setValueText(entry.first,
                                   container.valueToText(category, entry.first, int(entry.second)));
        }
    }
    container.incrementSendBlock();
}

bool fetchAllValues(PsDataContainer &container, int memType, int number)
{
    for (const QString &key : psTemplateKeys(container.category())) {
        if (!container.fetchValue(key, memType, number))
            return false;
    }
    return true;
}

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

bool sendPsDataContainers(const QList<PsSendItem> &items)
{
    if (items.isEmpty())
        return false;
    QList<dman::comm::BulkDataItem> bulk;
    for (const PsSendItem &item : items) {
        if (!item.container)
            return false;
        QByteArray blob = encodePsDataContainer(*item.container);
        if (blob.isEmpty())
            return false;
        bulk.append({item.container->category(), item.memType, item.number, std::move(blob)});
    }
    return PsDataContainer::communicator()->sendBulkDataListSync(bulk);
}

QStringList queryBitPlacement(Category category, bool *ok)
{
    QObject owner;
    auto *container = new PsDataContainer(category, &owner);
    auto *comm = PsDataContainer::communicator();
    QStringList lines;
    bool answered = true;
    for (const QString &key : psTemplateKeys(category)) {
        PsKeyParts parts;
        container->parseKey(key, &parts);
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
        PsItemStringTable::update(category, parts.id, &container, parts.blocks, parts.index);
        const QStringList texts = PsItemStringTable::texts(category, parts.id);
        const QString text = container.valueText(key);
        if (!texts.isEmpty() && !texts.contains(text))
            invalid.append(qMakePair(key, text));
    }
    return invalid;
}

} // namespace kez::ted::data
