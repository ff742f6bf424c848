/*
 * Holds one parameter set as a map from path to display text and moves single values between that
 * map, the defaults and the instrument. The single-value writes are brought into one form and then
 * walk the linked containers with a shared visited list; a container whose write block is down
 * stores the text, then sends it, then announces it. Reads that find no stored text fall back to a
 * default. Numbers and texts are converted through PsItemStringTable, which is updated for the
 * parameter and container at hand before each lookup. The whole-set operations assign the map
 * directly and pass by the write block, the flag and the links.
 */
#include "psdatacontainer.h"

#include "keyboardcommunicatorted.h"
#include "pscategoryinfo.h"
#include "psitemstringtable.h"
#include "psparametername.h"
#include "pstemplate.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>

using namespace kez::dman::sysex;

namespace kez::ted::data {
namespace {

// Built on first use, so an override can be set at any point of start-up. The path alone is the
// key, which makes one table serve all containers.
QHash<QString, PsParameterAttrib> &attribOverrides()
{
    static QHash<QString, PsParameterAttrib> table;
    return table;
}

// The signals carry these types, also across queued connections.
void registerSignalTypes()
{
    // The initialiser of a local static runs once, so only the first container made does the
    // registration.
    static const bool registered = [] {
        // Qt finds the argument types of a queued connection by the name spelled in the signature,
        // so both the short and the qualified spelling are registered.
        qRegisterMetaType<PS::Category>("PS::Category");
        qRegisterMetaType<BlockNumber>("BlockNumber");
        qRegisterMetaType<PS::Category>("kez::dman::sysex::PS::Category");
        qRegisterMetaType<BlockNumber>("kez::dman::sysex::BlockNumber");
        return true;
    }();
    Q_UNUSED(registered);
}

// Returns the text between the first and second bar: "a|b|c" and "a|b" both give "b", and a key
// without a bar gives an empty view. The view points into `key` and must not outlive it.
QStringView nameField(const QString &key)
{
    const qsizetype first = key.indexOf(QLatin1Char('|'));
    if (first < 0)
        return {};
    const qsizetype second = key.indexOf(QLatin1Char('|'), first + 1);
    return QStringView(key).mid(first + 1, second < 0 ? -1 : second - first - 1);
}

} // namespace

PsDataContainer::PsDataContainer(Category category, QObject *parent)
    : QObject(parent)
    , m_category(category)
{
    registerSignalTypes();
}

PsDataContainer::~PsDataContainer() = default;

void PsDataContainer::incrementWriteBlock()
{
    // The counter starts at 1, so one decrement opens a new container for storing. It is held at 0
    // or above, so after surplus decrements a single increment still blocks.
    m_writeBlock = std::max(m_writeBlock, 0) + 1;
}

void PsDataContainer::decrementWriteBlock()
{
    m_writeBlock = std::max(m_writeBlock - 1, 0);
}

void PsDataContainer::incrementSendBlock()
{
    ++m_sendBlock;
}

// Unlike the write block, this counter is not clamped and blocks below zero, so the calls must
// pair up: two decrements from 0 give -2, and sending resumes only after two increments.
void PsDataContainer::decrementSendBlock()
{
    --m_sendBlock;
}

void PsDataContainer::setSuppressed(bool on)
{
    m_suppressed = on;
    // The flag is set directly and not through the other container's setSuppressed(), so
    // containers linked in a circle cannot recurse.
    for (PsDataContainer *other : std::as_const(m_linked)) {
        if (other)
            other->m_suppressed = on;
    }
}

void PsDataContainer::endChangeStep()
{
    // With two nested steps the first end goes from 2 to 1 silently and the second reaches 0 and
    // emits. An end without a begin leaves the counter at 0.
    if (m_changeStep > 0 && --m_changeStep == 0)
        emit changeStepEnded();
}

void PsDataContainer::setMemTypeAndNumber(MemType memType, int number)
{
    m_memType = memType;
    m_number = number;
}

// --- paths -------------------------------------------------------------------

QString PsDataContainer::key(int id, const BlockNumber &blocks, uint index) const
{
    return data::makeKey(m_category, id, blocks, index);
}

void PsDataContainer::parseKey(const QString &key, int *id, BlockNumber *blocks, uint *index) const
{
    data::parseKey(m_category, key, id, blocks, index);
}

void PsDataContainer::parseKey(const QString &key, PsKeyParts *parts) const
{
    data::parseKey(m_category, key, parts);
}

int PsDataContainer::parameterIdOfKey(const QString &key) const
{
    return data::parameterIdOfKey(m_category, key);
}

// Parsing yields an id even for a name the category lacks, so the id is turned back into its name
// and compared with the one in the key. Only a match proves that the id belongs to this path.
bool PsDataContainer::namesParameter(const QString &key, PsKeyParts *parts) const
{
    parseKey(key, parts);
    const QStringView name = nameField(key);
    return !name.isEmpty() && name == PsGetParameterNameLatin1(m_category, parts->id);
}

QString PsDataContainer::blockNumberToString(const BlockNumber &blocks)
{
    return data::blockNumberToString(blocks);
}

QString PsDataContainer::makeKey(Category category, int id, const BlockNumber &blocks, uint index)
{
    return data::makeKey(category, id, blocks, index);
}

// --- reading -----------------------------------------------------------------

bool PsDataContainer::contains(int id, const BlockNumber &blocks, uint index) const
{
    return m_values.contains(key(id, blocks, index));
}

QString PsDataContainer::valueText(const QString &key) const
{
    const auto it = m_values.constFind(key);
    // An empty text that is stored counts as a value and is returned as it is; only a missing path
    // reads as the default.
    return it != m_values.constEnd() ? *it : defaultText(key);
}

QString PsDataContainer::valueText(const QString &key, const PsKeyParts &parts) const
{
    const auto it = m_values.constFind(key);
    if (it != m_values.constEnd())
        return *it;
    return valueToText(m_category, parts.id, defaultValue(key, parts), parts.blocks, parts.index);
}

QString PsDataContainer::valueText(int id, const BlockNumber &blocks, uint index) const
{
    return valueText(key(id, blocks, index), keyParts(m_category, id, blocks, index));
}

int PsDataContainer::value(const QString &key) const
{
    return textToValue(valueText(key), key);
}

int PsDataContainer::value(int id, const BlockNumber &blocks, uint index) const
{
    return textToValue(valueText(id, blocks, index), id, blocks, index);
}

uint PsDataContainer::valueTextAsUInt(int id, const BlockNumber &blocks, uint index) const
{
    bool ok = false;
    // The string table is not asked here, so "12" gives 12 while a word or "-3" gives 0.
    const uint number = valueText(id, blocks, index).toUInt(&ok, 10);
    return ok ? number : 0;
}

int PsDataContainer::defaultValue(const QString &key) const
{
    PsKeyParts parts;
    parseKey(key, &parts);
    return defaultValue(key, parts);
}

int PsDataContainer::defaultValue(const QString &key, const PsKeyParts &parts) const
{
    // An override for this exact path wins over the string table's default, which in turn wins
    // over the category's record.
    if (const PsParameterAttrib *attrib = attribOverride(key))
        return int(attrib->defaultValue);
    if (PsItemStringTable::hasDefaultValue(m_category, parts.id)) {
        // The table is given this container and the place within it before it is asked, since its
        // answer is looked up by category and id alone.
        PsItemStringTable::update(m_category, parts.id, self(), parts.blocks, parts.index);
        return PsItemStringTable::defaultValue(m_category, parts.id);
    }
    return int(PsGetParameterAttrib(m_category, parts.id).defaultValue);
}

QString PsDataContainer::defaultText(const QString &key) const
{
    PsKeyParts parts;
    parseKey(key, &parts);
    return valueToText(m_category, parts.id, defaultValue(key, parts), parts.blocks, parts.index);
}

QList<PsDataContainer::Entry> PsDataContainer::entries(const QString &pattern) const
{
    const QRegularExpression expression(pattern);
    QList<Entry> found;
    // An invalid pattern gives an empty list, the same result as a pattern that matches nothing.
    if (!expression.isValid())
        return found;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (expression.match(it.key()).hasMatch())
            found.append({it.key(), it.value()});
    }
    return found;
}

QString PsDataContainer::description() const
{
    return PsGetCategoryInfo(m_category).name + QLatin1Char('<') + PsGetMemTypeName(m_memType)
        + QLatin1Char('>') + QStringLiteral("(%1: %2)").arg(m_number).arg(m_name);
}

// --- conversions -------------------------------------------------------------

QString PsDataContainer::valueToText(Category category, int id, int value, const BlockNumber &blocks,
                                     uint index) const
{
    PsItemStringTable::update(category, id, self(), blocks, index);
    bool ok = false;
    const QString text = PsItemStringTable::toString(category, id, value, &ok);
    // A value without a text is written as an unsigned number: -1 becomes "4294967295", which
    // textToValue() turns back into -1 for a parameter that has no string table.
    return ok ? text : QString::number(quint32(value));
}

QString PsDataContainer::valueToText(Category category, const QString &key, int value) const
{
    PsKeyParts parts;
    // The path is parsed with the category passed in, which need not be this container's own.
    data::parseKey(category, key, &parts);
    return valueToText(category, parts.id, value, parts.blocks, parts.index);
}

int PsDataContainer::textToValue(const QString &text, int id, const BlockNumber &blocks, uint index) const
{
    bool ok = false;
    int value = 0;
    if (PsItemStringTable::contains(m_category, id)) {
        PsItemStringTable::update(m_category, id, self(), blocks, index);
        value = PsItemStringTable::fromString(m_category, id, text, &ok);
    } else {
        value = int(text.toUInt(&ok, 10));
    }
    // Unknown text ends up as the default number. defaultValue() never converts text, so this
    // cannot loop back here.
    return ok ? value : defaultValue(key(id, blocks, index), keyParts(m_category, id, blocks, index));
}

int PsDataContainer::textToValue(const QString &text, const QString &key) const
{
    PsKeyParts parts;
    parseKey(key, &parts);
    return textToValue(text, parts.id, parts.blocks, parts.index);
}

// --- writing -----------------------------------------------------------------

void PsDataContainer::setValueText(const QString &text, int id, const BlockNumber &blocks, uint index,
                                   bool send)
{
    Visited visited;
    write(text, id, blocks, index, send, key(id, blocks, index), visited);
}

// The text is stored under `path` but sent by `parts`, so both must name the same place.
void PsDataContainer::setValueText(const QString &text, const PsKeyParts &parts, const QString &path, bool send)
{
    Visited visited;
    write(text, parts.id, parts.blocks, parts.index, send, path, visited);
}

void PsDataContainer::setValueText(const QString &key, const QString &text)
{
    PsKeyParts parts;
    Visited visited;
    // The path is built anew from its parts, so the text lands on the same entry that the id form
    // of the call uses. This form always asks for a send; the send block and the flag can still
    // hold it back.
    if (namesParameter(key, &parts))
        write(text, parts.id, parts.blocks, parts.index, true, this->key(parts.id, parts.blocks, parts.index), visited);
    else
        writeUnnamed(key, text, visited);
}

void PsDataContainer::write(const QString &text, int id, const BlockNumber &blocks, uint index, bool send,
                            const QString &path, Visited &visited)
{
    // The list is shared by the whole walk. With A and B linked to each other, a write to A stores
    // in A, then in B, and B's call back to A ends here.
    if (visited.contains(this))
        return;
    visited.append(this);
    // A blocked container keeps nothing but still passes the write on to its links.
    if (m_writeBlock <= 0)
        store(text, id, blocks, index, send, path);
    // Handlers run by store() may change the links, so the loop walks a copy of the list.
    const QList<PsDataContainer *> others = m_linked;
    for (PsDataContainer *other : others) {
        if (other)
            other->write(text, id, blocks, index, send, path, visited);
    }
}

void PsDataContainer::store(const QString &text, int id, const BlockNumber &blocks, uint index, bool send,
                            const QString &path)
{
    // One search of the map, also for a new path.
    auto it = m_values.lowerBound(path);
    bool changed = false;
    // When the path is missing, the iterator found serves as the hint for the insertion. A new
    // path with empty text is stored but does not count as a change.
    if (it == m_values.end() || it.key() != path) {
        changed = !text.isEmpty();
        m_values.insert(it, path, text);
    } else {
        changed = *it != text;
        *it = text;
    }
    // The text is already in the map at this point; the flag stops only the sending and the
    // signals.
    if (m_suppressed)
        return;
    // Sending does not depend on `changed`: writing the same text again sends it again but
    // announces nothing. The send comes before the change signals, so their handlers run after it.
    if (send && m_sendBlock >= 0) {
        sendValueText(text, id, blocks, index);
        Q_EMIT sent(m_category, uint(id), blocks, index);
    }
    if (changed)
        announceChange(id, blocks, index, path);
}

// A path whose name the category lacks would otherwise land on parameter 0:
// keep the text under the path as it stands, like a file load does.
void PsDataContainer::writeUnnamed(const QString &key, const QString &text, Visited &visited)
{
    if (visited.contains(this))
        return;
    visited.append(this);
    // The map is written without store(), so no id is needed and no signal goes out.
    if (m_writeBlock <= 0)
        m_values.insert(key, text);
    const QList<PsDataContainer *> others = m_linked;
    for (PsDataContainer *other : others) {
        if (other)
            other->writeUnnamed(key, text, visited);
    }
}

void PsDataContainer::removeValueText(const QString &key)
{
    Visited visited;
    remove(key, visited);
}

void PsDataContainer::remove(const QString &key, Visited &visited)
{
    if (visited.contains(this))
        return;
    visited.append(this);
    // Once removed, the path reads as its default again.
    if (m_writeBlock <= 0)
        m_values.remove(key);
    const QList<PsDataContainer *> others = m_linked;
    for (PsDataContainer *other : others) {
        if (other)
            other->remove(key, visited);
    }
}

void PsDataContainer::setValue(int value, int id, const BlockNumber &blocks, uint index, bool send)
{
    // The number becomes text once, with this container's state; the linked containers receive
    // that text and not the number.
    setValueText(valueToText(m_category, id, value, blocks, index), id, blocks, index, send);
}

void PsDataContainer::setValue(int value, const QString &key)
{
    setValueText(key, valueToText(m_category, key, value));
}

// Neither the flag nor the counters are looked at, so this announces even while the container is
// suppressed.
void PsDataContainer::notifyChanged(int id, const BlockNumber &blocks, uint index)
{
    announceChange(id, blocks, index, key(id, blocks, index));
}

void PsDataContainer::announceChange(int id, const BlockNumber &blocks, uint index, const QString &path)
{
    Q_EMIT changed();
    Q_EMIT changed(m_name);
    Q_EMIT changed(m_category, uint(id), blocks, index);
    Q_EMIT changed(this, path);
}

// --- sending and reading -----------------------------------------------------

void PsDataContainer::sendValueText(const QString &text, int id, const BlockNumber &blocks, uint index)
{
    // Text that cannot be converted goes out as the parameter's default value.
    const int value = textToValue(text, id, blocks, index);
    // Id, index and set number are narrowed to 16 bits and must lie in 0 to 65535. Memory type and
    // number are the container's own.
    communicator()->sendParameterValue(m_category, ushort(id), value, ushort(index), ushort(m_number),
                                       blocks, m_memType);
}

void PsDataContainer::sendValueText(const QString &key, const QString &text)
{
    PsKeyParts parts;
    if (namesParameter(key, &parts))
        sendValueText(text, parts.id, parts.blocks, parts.index);
}

// Sends the default when nothing is stored; the map stays as it is and sent() is not emitted.
void PsDataContainer::resendValue(int id, const BlockNumber &blocks, uint index)
{
    sendValueText(valueText(id, blocks, index), id, blocks, index);
}

void PsDataContainer::resendValue(const QString &key)
{
    PsKeyParts parts;
    if (namesParameter(key, &parts))
        resendValue(parts.id, parts.blocks, parts.index);
}

bool PsDataContainer::fetchValue(int id, int memType, int number, const BlockNumber &blocks, uint index)
{
    bool ok = false;
    const int value = communicator()->getParameterValue(m_category, ushort(id), ushort(index),
                                                        ushort(number), blocks, memType, &ok);
    if (!ok)
        return false;
    PsItemStringTable::update(m_category, id, this, blocks, index);
    // An ordinary write with sending off, so the value is not echoed to the instrument. It also
    // reaches the linked containers, and this one keeps it only while its write block is down.
    setValue(value, id, blocks, index, false);
    return true;
}

bool PsDataContainer::fetchValue(const QString &key, int memType, int number)
{
    PsKeyParts parts;
    if (!namesParameter(key, &parts))
        return false;
    return fetchValue(parts.id, memType, number, parts.blocks, parts.index);
}

kez::ted::comm::KeyboardCommunicatorTed *PsDataContainer::communicator()
{
    return kez::ted::comm::KeyboardCommunicatorTed::instance();
}

// --- whole set ---------------------------------------------------------------

void PsDataContainer::clear(bool notify)
{
    m_values.clear();
    if (notify)
        Q_EMIT changed();
}

void PsDataContainer::revert(bool notify)
{
    // The reference copy stays in place for further reverts. If it is empty, every value reads as
    // its default afterwards.
    m_values = m_reference;
    if (notify)
        Q_EMIT changed();
}

// Only the values are taken over; name, memory place, links and reference stay, and nothing is
// announced.
void PsDataContainer::copyValuesFrom(const PsDataContainer &other)
{
    m_values = other.m_values;
}

void PsDataContainer::setEntries(const QList<Entry> &entries)
{
    // Merges into the map: paths not listed keep their text, and of two entries with the same path
    // the later one wins.
    for (const Entry &entry : entries)
        m_values.insert(entry.first, entry.second);
    Q_EMIT changed();
}

void PsDataContainer::setAllValues(const ValueMap &map)
{
    m_values = map;
    // The template's paths are announced and not the map's, so watchers also hear of values the
    // new map lacks and which now read as defaults.
    const QStringList keys = psTemplateKeys(m_category);
    PsKeyParts parts;
    for (const QString &path : keys) {
        parseKey(path, &parts);
        notifyChanged(parts.id, parts.blocks, parts.index);
    }
}

const PsParameterAttrib *PsDataContainer::attribOverride(const QString &key)
{
    const QHash<QString, PsParameterAttrib> &table = attribOverrides();
    const auto it = table.constFind(key);
    return it != table.constEnd() ? &*it : nullptr;
}

// Replaces an earlier record for the same path. Stored values are untouched and no container is
// told, so the new default shows at the next read.
void PsDataContainer::setAttribOverride(const QString &key, const PsParameterAttrib &attrib)
{
    attribOverrides().insert(key, attrib);
}

} // namespace kez::ted::data
