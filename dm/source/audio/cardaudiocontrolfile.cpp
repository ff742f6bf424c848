#include "cardaudiocontrolfile.h"

#include "binaryfields.h"
#include "fileresult.h"
#include "fileutils.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kez::dman::file {

namespace {

// Field offsets of an entry record.
constexpr int NameOffset = 0;
constexpr int ExtensionOffset = 8;
constexpr int CodeOffset = 11;
constexpr int DataSizeOffset = 12;
constexpr int SecondsOffset = 16;
constexpr int DataNameOffset = 20;
// The end record's state and number bytes.
constexpr int StateOffset = 20;
constexpr int NumberOffset = 21;

quint8 byteAt(const QByteArray &record, int offset)
{
    return quint8(record.at(offset));
}

// The text of a field, up to its first NUL, one character per byte.
QString readText(const QByteArray &record, int offset, int length)
{
    QByteArray field = record.mid(offset, length);
    const int nul = int(field.indexOf('\0'));
    if (nul >= 0)
        field.truncate(nul);
    return QString::fromLatin1(field);
}

// One byte per character; a character outside Latin-1 becomes "?".
void writeText(QByteArray &record, int offset, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        record[offset + i] = unit > 0xFF ? '?' : char(unit);
    }
}

void writeInt32Le(QByteArray &record, int offset, qint32 value)
{
    QByteArray bytes;
    appendInt32Le(bytes, value);
    record.replace(offset, bytes.size(), bytes);
}

// Trailing white space cut off, but never the first character.
QString withoutTrailingSpace(const QString &text)
{
    int length = int(text.size());
    while (length > 1 && text.at(length - 1).isSpace())
        --length;
    return text.left(length);
}

bool isPlainFileName(const QString &name)
{
    return name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
        && !name.contains(u'\\') && !name.contains(QChar(0));
}

} // namespace

// ---- Entry ----

bool CardAudioControlFile::Entry::isValid() const
{
    return name.size() <= NameLength && extension.size() <= ExtensionLength
        && (isRecording() || isAudio()) && dataName.size() <= DataNameLength;
}

QByteArray CardAudioControlFile::Entry::toRecord() const
{
    if (!isValid())
        return {};
    // Every field at its own offset; short names and extensions end in NULs.
    QByteArray record(RecordSize, '\0');
    writeText(record, NameOffset, name);
    writeText(record, ExtensionOffset, extension);
    record[CodeOffset] = char(samplingRateCode);
    writeInt32Le(record, DataSizeOffset, qint32(dataSize));
    writeInt32Le(record, SecondsOffset, seconds);
    writeText(record, DataNameOffset, dataName.leftJustified(DataNameLength, u' '));
    return record;
}

bool CardAudioControlFile::Entry::fromRecord(const QByteArray &record)
{
    if (record.size() != RecordSize)
        return false;
    name = readText(record, NameOffset, NameLength);
    extension = readText(record, ExtensionOffset, ExtensionLength);
    samplingRateCode = byteAt(record, CodeOffset);
    dataSize = quint32(readInt32Le(record, DataSizeOffset));
    seconds = readInt32Le(record, SecondsOffset);
    dataName = readText(record, DataNameOffset, DataNameLength);
    return true;
}

std::optional<QString> CardAudioControlFile::Entry::filePath(const QDir &folder) const
{
    const QString fileName = name + u'.' + extension;
    if (!isPlainFileName(fileName))
        return std::nullopt;
    return folder.absoluteFilePath(fileName);
}

bool CardAudioControlFile::Entry::operator==(const Entry &other) const
{
    return name == other.name && extension == other.extension && samplingRateCode == other.samplingRateCode
        && dataSize == other.dataSize && seconds == other.seconds && dataName == other.dataName;
}

// ---- EndMark ----

CardAudioControlFile::EndMark::EndMark(int state, uint number)
    : state(state == 0 ? 0 : Unnumbered)
    , number(state == 0 ? int(qMin(number, MaxNumber)) : 0)
{
}

bool CardAudioControlFile::EndMark::fromRecord(const QByteArray &record)
{
    if (!isEndRecord(record))
        return false;
    *this = EndMark(byteAt(record, StateOffset), byteAt(record, NumberOffset));
    return true;
}

QByteArray CardAudioControlFile::EndMark::toRecord() const
{
    QByteArray record = emptyRecord();
    if (state == 0) {
        record[StateOffset] = '\0';
        record[NumberOffset] = char(number);
    }
    return record;
}

bool CardAudioControlFile::EndMark::operator==(const EndMark &other) const
{
    return state == other.state && (state != 0 || number == other.number);
}

// ---- CardAudioControlFile ----

CardAudioControlFile::CardAudioControlFile() = default;

const QByteArray &CardAudioControlFile::emptyRecord()
{
    static const QByteArray record = [] {
        QByteArray bytes(RecordSize, char(0xFF));
        bytes.replace(DataSizeOffset, DataNameOffset - DataSizeOffset, QByteArray(8, '\0'));
        return bytes;
    }();
    return record;
}

bool CardAudioControlFile::isEndRecord(const QByteArray &record)
{
    if (record.size() != RecordSize)
        return false;
    const QByteArray &empty = emptyRecord();
    for (int i = 0; i < RecordSize; ++i) {
        if (i != StateOffset && i != NumberOffset && record.at(i) != empty.at(i))
            return false;
    }
    const quint8 state = byteAt(record, StateOffset);
    const quint8 number = byteAt(record, NumberOffset);
    return (state == 0 && number <= EndMark::MaxNumber) || (state == 0xFF && number == 0xFF);
}

void CardAudioControlFile::initialise()
{
    m_entries.clear();
    m_endMark = EndMark();
}

int CardAudioControlFile::parse(const QByteArray &bytes)
{
    m_entries.clear();
    if (bytes.size() % RecordSize != 0)
        return FileResult::InvalidContent;
    for (qsizetype offset = 0; offset < bytes.size(); offset += RecordSize) {
        const QByteArray record = bytes.mid(offset, RecordSize);
        if (m_endMark.fromRecord(record))
            return FileResult::Success;
        Entry entry;
        entry.fromRecord(record);
        if (!entry.isValid())
            return FileResult::InvalidContent;
        m_entries.append(entry);
    }
    return FileResult::Success;
}

int CardAudioControlFile::serialise(QByteArray &out) const
{
    out.clear();
    for (const Entry &entry : m_entries)
        out += entry.toRecord(); // empty for an invalid entry
    out += m_endMark.toRecord();
    return FileResult::Success;
}

bool CardAudioControlFile::validate() const
{
    return std::all_of(m_entries.cbegin(), m_entries.cend(), [](const Entry &e) { return e.isValid(); });
}

const CardAudioControlFile::Entry &CardAudioControlFile::entryAt(int listIndex) const
{
    return m_entries.at(listIndex);
}

int CardAudioControlFile::audioListIndex(int n) const
{
    if (n < 0)
        return -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).isAudio() && n-- == 0)
            return i;
    }
    return -1;
}

std::optional<CardAudioControlFile::Entry> CardAudioControlFile::audioEntry(int n) const
{
    const int index = audioListIndex(n);
    if (index < 0)
        return std::nullopt;
    return m_entries.at(index);
}

void CardAudioControlFile::setAudioEntry(int n, const Entry &entry)
{
    const int index = audioListIndex(n);
    if (index >= 0)
        m_entries[index] = entry;
}

void CardAudioControlFile::appendEntry(const Entry &entry)
{
    m_entries.append(entry);
}

void CardAudioControlFile::removeAudioEntry(int n)
{
    const int index = audioListIndex(n);
    if (index >= 0)
        m_entries.removeAt(index);
}

bool CardAudioControlFile::removeFile(const QDir &folder, int listIndex) const
{
    if (listIndex < 0 || listIndex >= m_entries.size())
        return false;
    const Entry &entry = m_entries.at(listIndex);
    if (!entry.isAudio())
        return false;
    const std::optional<QString> path = entry.filePath(folder);
    if (!path)
        return false;
    etc::makeFileVisibleAndWritable(*path);
    return QFile::remove(*path);
}

void CardAudioControlFile::removeMissingEntries(const QDir &folder)
{
    for (int n = 0;;) {
        const int index = audioListIndex(n);
        if (index < 0)
            return;
        const std::optional<QString> path = m_entries.at(index).filePath(folder);
        if (!path || QFileInfo::exists(*path))
            ++n;
        else
            m_entries.removeAt(index);
    }
}

bool CardAudioControlFile::containsDataName(const QString &dataName) const
{
    const QString wanted = withoutTrailingSpace(dataName);
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&wanted](const Entry &e) { return withoutTrailingSpace(e.dataName) == wanted; });
}

QString CardAudioControlFile::uniqueDataName(const QString &dataName) const
{
    QString result = dataName;
    const QString base = dataName.trimmed();
    for (int counter = 2; containsDataName(result); ++counter) {
        const QString suffix = QStringLiteral("(%1)").arg(counter);
        QString cut = base;
        if (cut.size() + suffix.size() > Entry::DataNameLength - 1)
            cut.truncate(Entry::DataNameLength - suffix.size());
        result = cut + suffix;
    }
    return result;
}

int CardAudioControlFile::saveToCard(const QString &path) const
{
    etc::makeFileVisibleAndWritable(path);
    const int result = save(path);
    etc::makeFileHiddenAndReadOnly(path);
    return result;
}

} // namespace kez::dman::file
