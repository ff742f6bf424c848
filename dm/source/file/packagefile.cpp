/*
 * Keeps a package of numbered slots in memory and moves it to and from a zip archive. load() reads
 * the index entry alone; the slots' data stays in the archive or in PC files until
 * readElementData() or save() fetches it, so m_filePath has to go on naming the archive. save()
 * gets its entry names from savedEntryNames(), and the new index and the new entries both use that
 * one list. As save() leaves the object as it was, the slots keep their earlier entry names and
 * source paths until load() takes over the written file.
 */
#include "packagefile.h"

#include "safesave.h"
#include "ziphandler.h"
#include "zipreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <zip.h>
#include <zlib.h>

namespace kez::dman::file {

namespace {

const QChar PackageFileSeparator = QLatin1Char(':');
const QString IndexEntryName = QStringLiteral("package.dat");
const QString IndexMagic = QStringLiteral("VORNE KEZ DATAMANAGER PACKAGE FILE");
const QString VersionWord = QStringLiteral("VERSION");
const QString VersionNumber = QStringLiteral("1");
const QString ModelNameWord = QStringLiteral("MODELNAME");
const char PackageFileLineEnd = '\n';

// Registers the type under its full name during static initialisation; the int only gives the call
// a place to run.
const int registeredMetaType = qRegisterMetaType<PackageFile>("kez::dman::file::PackageFile");

// The format's entry name of slot `index` whose data file is `fileName`: the
// index, a dot and the file's suffix; empty when the slot has no data file.
QString formatEntryName(const PackageElement &element, int index)
{
    // The suffix is what follows the last dot: slot 3 with the source "lead.v2.ZLT" becomes
    // "3.ZLT". A stored "0_2.ZLT" in slot 0 goes back to "0.ZLT", so numbers added by an earlier
    // save do not pile up.
    const QString fileName = element.inPackage ? element.entryName : element.sourceFilePath;
    return fileName.isEmpty() ? QString() : QStringLiteral("%1.%2").arg(index).arg(QFileInfo(fileName).suffix());
}

// Entry names are looked up without regard to ASCII letter case.
QByteArray nameKey(const QString &name)
{
    return name.toLocal8Bit().toLower();
}

QStringList indexLines(const QByteArray &bytes)
{
    QStringList lines;
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        // Every CR before the LF goes: the index is written with LF alone, so a
        // name ending in CR would otherwise lose one CR on each save and load.
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            break; // an empty line ends the index
        lines.append(line);
    }
    return lines;
}

// The hex digits hold UTF-8 bytes, and the name ends at the first zero byte: "4142004344" gives
// "AB".
QString decodeDisplayName(const QString &hex)
{
    QByteArray bytes = QByteArray::fromHex(hex.toUtf8());
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

// After the key come pairs of entry name and hex display name, one pair per slot. "K:0.ZLT:6162::"
// gives slot 0 with the entry 0.ZLT shown as "ab", and an empty slot 1. Empty pairs are kept
// because the position is the slot index. Sizes stay -1 until updateElementSizes().
PackageCategory parseCategoryLine(const QStringList &fields)
{
    PackageCategory category{fields.first(), {}};
    for (int i = 1; i + 1 < fields.size(); i += 2) {
        PackageElement element;
        element.entryName = fields[i];
        element.displayName = decodeDisplayName(fields[i + 1]);
        category.elements.append(element);
    }
    return category;
}

QByteArray readWholeFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// A zip archive being written. Entries are deflated as the zip library would
// (raw deflate, default level) but with one compressor kept across entries:
// a compressor per entry costs far more than a small entry's data.
class ZipWriter
{
public:
    // A failed zipOpen() leaves m_zip null; nothing is reported here, but write() and close() then
    // return false.
    explicit ZipWriter(const QString &path)
        : m_zip(zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE))
    {
        // The negative window bits make zlib leave out its own header and trailer, which a zip
        // entry must not contain.
        m_deflating = deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MemoryLevel,
                                   Z_DEFAULT_STRATEGY)
                      == Z_OK;
    }
    ~ZipWriter()
    {
        // Still set only when close() was not called, as after a failed write.
        if (m_zip)
            zipClose(m_zip, nullptr);
        if (m_deflating)
            deflateEnd(&m_stream);
    }
    // A copy would close the same zip handle and free the same compressor state a second time.
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // The last argument, 1, opens the entry in raw mode: the library stores the bytes as they come
    // and neither compresses nor measures them. The uncompressed size and the CRC must therefore
    // be supplied when the entry is closed.
    bool write(const QString &name, const QByteArray &data)
    {
        const zip_fileinfo info{}; // all dates zero: DOS date 0x0020
        const QByteArray localName = name.toLocal8Bit();
        if (!m_zip || !m_deflating
            || zipOpenNewFileInZip2(m_zip, localName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1)
                   != ZIP_OK)
            return false;
        const bool written = deflateInto(data);
        // The entry is closed even after a failed deflate, so that none stays open in the archive;
        // `written` still makes the result false.
        return zipCloseFileInZipRaw64(m_zip, quint64(data.size()), crcOf(data)) == ZIP_OK && written;
    }

    bool close()
    {
        // zipClose() writes the archive's directory and gives up the handle even when it fails, so
        // m_zip is cleared either way and the destructor does not close it again.
        const bool closed = m_zip && zipClose(m_zip, nullptr) == ZIP_OK;
        m_zip = nullptr;
        return closed;
    }

private:
    static constexpr int MemoryLevel = 8; // the zip library's own
    static constexpr qsizetype Chunk = 64 * 1024;

    static uLong crcOf(const QByteArray &data)
    {
        // With a null buffer crc32() returns its starting value, which is also the right result
        // for empty data.
        uLong crc = crc32(0, nullptr, 0);
        for (qsizetype offset = 0; offset < data.size(); offset += Chunk) {
            const auto *bytes = reinterpret_cast<const Bytef *>(data.constData() + offset);
            // zlib takes lengths as uInt, which can be narrower than qsizetype, hence the pieces:
            // 150000 bytes go in as 65536, 65536 and 18928.
            crc = crc32(crc, bytes, uInt(qMin(Chunk, data.size() - offset)));
        }
        return crc;
    }

    // Deflates `data` into the open entry.
    bool deflateInto(const QByteArray &data)
    {
        // Drops the history of the previous entry but keeps the allocated memory. Without it an
        // entry would continue the stream already finished for the one before.
        if (deflateReset(&m_stream) != Z_OK)
            return false;
        QByteArray out(Chunk, Qt::Uninitialized);
        qsizetype offset = 0;
        int state = Z_OK;
        while (state != Z_STREAM_END) {
            const qsizetype length = qMin(Chunk, data.size() - offset);
            m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + offset));
            m_stream.avail_in = uInt(length);
            offset += length;
            // Z_FINISH goes with the last piece: 100000 bytes are fed as 65536 with Z_NO_FLUSH and
            // 34464 with Z_FINISH. Empty data has offset and size both 0, so the first pass
            // already finishes and writes a valid empty stream.
            const int flush = offset == data.size() ? Z_FINISH : Z_NO_FLUSH;
            // A completely filled output buffer may mean that more output is waiting, so deflate()
            // runs again on the same input. Once space is left over, the piece is used up and
            // next_in may move on.
            do {
                m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
                m_stream.avail_out = uInt(out.size());
                state = deflate(&m_stream, flush);
                // Z_BUF_ERROR is let through: it only says that no progress was possible, as when
                // the previous call filled the buffer exactly and nothing was left to write.
                if (state == Z_STREAM_ERROR)
                    return false;
                const unsigned produced = unsigned(out.size()) - m_stream.avail_out;
                if (produced > 0 && zipWriteInFileInZip(m_zip, out.constData(), produced) != ZIP_OK)
                    return false;
            } while (m_stream.avail_out == 0);
        }
        return true;
    }

    zipFile m_zip;
    // Zeroed because deflateInit2() reads the allocator fields; null there selects zlib's own
    // allocator.
    z_stream m_stream{};
    bool m_deflating = false;
};

} // namespace

PackageFile PackageFile::create(const QList<QPair<QString, int>> &capacities, const QString &modelName)
{
    Q_UNUSED(registeredMetaType);
    PackageFile package;
    package.m_modelName = modelName;
    for (const auto &[key, count] : capacities) {
        // Default elements are empty slots: inPackage is true but there is no entry name.
        if (count > 0)
            package.m_categories.insert(key, {key, QList<PackageElement>(count)});
    }
    return package;
}

bool PackageFile::load(const QString &path)
{
    QByteArray index;
    // The index goes into locals until every header check has passed, so a refused file leaves the
    // object untouched.
    if (etc::ZipHandler::extractToBytes(path, IndexEntryName, index, MaxIndexSize) != 0
        || index.isEmpty())
        return false;
    const QStringList lines = indexLines(index);
    if (lines.size() < 3 || lines[0] != IndexMagic
        || lines[1].split(PackageFileSeparator) != QStringList{VersionWord, VersionNumber})
        return false;
    // The name must be the only field after the word, so a model name containing a colon is
    // refused.
    const QStringList model = lines[2].split(PackageFileSeparator);
    if (model.size() != 2 || model[0] != ModelNameWord || model[1].isEmpty())
        return false;
    // Accepted: only now does the package change.
    m_filePath = path;
    m_modelName = model[1];
    m_categories.clear();
    for (const QString &line : lines.mid(3)) {
        const QStringList fields = line.split(PackageFileSeparator);
        // A key and its pairs make an odd number of fields. A line such as "K:0.ZLT" has two and
        // is skipped, while the other categories still load. A key alone is valid and gives a
        // category without slots.
        if (fields.size() % 2 == 0)
            continue;
        m_categories.insert(fields.first(), parseCategoryLine(fields));
    }
    return true;
}

// The archive is one flat list of names, so `taken` spans all categories. If slot 0 of two
// categories yields "0.ZLT" and "0.zlt", the second becomes "0_2.zlt" and a third "0_3.zlt". The
// map iterates in key order, so the same content gets the same names each time.
PackageFile::EntryNames PackageFile::savedEntryNames() const
{
    EntryNames names;
    QSet<QByteArray> taken;
    for (const PackageCategory &category : m_categories) {
        QStringList &list = names[category.key];
        for (int i = 0; i < category.elements.size(); ++i) {
            QString name = formatEntryName(category.elements[i], i);
            if (!name.isEmpty() && taken.contains(nameKey(name))) {
                const QString suffix = QFileInfo(name).suffix();
                for (int n = 2; taken.contains(nameKey(name)); ++n)
                    name = QStringLiteral("%1_%2.%3").arg(i).arg(n).arg(suffix);
            }
            if (!name.isEmpty())
                taken.insert(nameKey(name));
            // Empty names are added too, which keeps the list position equal to the slot index.
            list.append(name);
        }
    }
    return names;
}

// Writes the layout that load() parses. Display names go out as hex, so a colon or line break in
// one cannot split the line; an empty slot leaves two empty fields.
QByteArray PackageFile::indexText(const EntryNames &names) const
{
    QByteArray text;
    const auto addLine = [&text](const QString &line) { text += line.toLocal8Bit() + PackageFileLineEnd; };
    addLine(IndexMagic);
    addLine(VersionWord + PackageFileSeparator + VersionNumber);
    addLine(ModelNameWord + PackageFileSeparator + m_modelName);
    for (const PackageCategory &category : m_categories) {
        const QStringList entryNames = names.value(category.key);
        QString line = category.key;
        for (int i = 0; i < category.elements.size(); ++i) {
            line += PackageFileSeparator + entryNames.value(i) + PackageFileSeparator
                    + QString::fromLatin1(category.elements[i].displayName.toUtf8().toHex());
        }
        addLine(line);
    }
    return text;
}

// Stored slots are looked up by category key and index in the index now on disk, not by this
// object's own entry names, because an earlier save() to the same file may have renamed the
// entries. With no file path, `previous` stays empty.
bool PackageFile::writeArchive(const QString &archivePath) const
{
    PackageFile previous;
    if (!m_filePath.isEmpty() && !previous.load(m_filePath))
        return false;
    // Local to this function, so it goes out of scope before save() replaces the file, which may
    // be the very one being read here.
    etc::ZipReader previousArchive(m_filePath);
    const EntryNames names = savedEntryNames();
    ZipWriter zip(archivePath);
    if (!zip.write(IndexEntryName, indexText(names)))
        return false;
    for (const PackageCategory &category : m_categories) {
        const QStringList entryNames = names.value(category.key);
        for (int i = 0; i < category.elements.size(); ++i) {
            if (entryNames.value(i).isEmpty())
                continue;
            const PackageElement &element = category.elements[i];
            QByteArray data;
            bool ok = false;
            if (element.inPackage) {
                const QString previousEntry = previous.element(category.key, i).entryName;
                // A slot marked as stored but without an entry in the index on disk fails the
                // whole save instead of being dropped.
                ok = !previousEntry.isEmpty()
                     && previousArchive.read(previousArchive.indexOf(previousEntry), &data,
                                             etc::ZipHandler::MaxEntrySize);
            } else {
                data = readWholeFile(element.sourceFilePath, &ok);
            }
            if (!ok || !zip.write(entryNames.value(i), data))
                return false;
        }
    }
    return zip.close();
}

bool PackageFile::save(const QString &path) const
{
    const QFileInfo target(path);
    QTemporaryFile archive(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!archive.open())
        return false;
    // Opening only creates the file under a unique name; it is closed so that ZipWriter can open
    // it by that name. The object still deletes the file on every failing return below.
    archive.close();
    if (!writeArchive(archive.fileName()))
        return false;
    // A temporary file is created for its owner alone, so the target's present permissions are
    // carried over, or for a new file reading is allowed to everyone.
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(path)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::ReadOther;
    archive.setPermissions(permissions);
    if (!replaceFileWith(archive.fileName(), target.absoluteFilePath()))
        return false;
    // Turned off only after the replacement has succeeded, since until then the temporary file
    // must still be cleaned up.
    archive.setAutoRemove(false);
    return true;
}

// Names are gathered and sizes handed out in two walks over the map in the same order, so the n-th
// size belongs to the n-th slot. Empty slots must contribute their empty name as well, or later
// sizes would shift to the wrong slot.
bool PackageFile::updateElementSizes()
{
    QStringList names;
    for (const PackageCategory &category : std::as_const(m_categories)) {
        for (const PackageElement &element : category.elements)
            names.append(element.entryName);
    }
    QList<qint64> sizes;
    if (etc::ZipHandler::entrySizes(m_filePath, names, &sizes) != 0)
        return false;
    bool allFound = true;
    int next = 0;
    for (PackageCategory &category : m_categories) {
        for (PackageElement &element : category.elements) {
            const qint64 size = sizes.value(next++, -1);
            // Such a slot keeps the size it had; one too large for an int is treated like one not
            // found.
            if (size < 0 || size > std::numeric_limits<int>::max())
                allFound = false;
            else
                element.size = int(size);
        }
    }
    return allFound;
}

// The non-const find() gives this object its own copy of a shared map, so writing through the
// pointer does not change other copies of the package.
PackageCategory *PackageFile::findCategory(const QString &key)
{
    const auto it = m_categories.find(key); // detaches the map
    return it == m_categories.end() ? nullptr : &it.value();
}

// Goes by sizes, not names: after load() alone each size is still -1 and the package counts as
// empty until updateElementSizes() has run.
bool PackageFile::isEmpty() const
{
    for (const PackageCategory &category : m_categories) {
        for (const PackageElement &element : category.elements) {
            if (element.size >= 0)
                return false;
        }
    }
    return true;
}

// An unknown key or an index out of range yields a default element, which looks like an empty
// slot; readElementData() turns that into 1.
PackageElement PackageFile::element(const QString &key, int index) const
{
    const auto it = m_categories.constFind(key);
    return it == m_categories.constEnd() ? PackageElement() : it->elements.value(index);
}

QString PackageFile::elementName(const QString &key, int index) const
{
    const PackageElement slot = element(key, index);
    return slot.inPackage ? slot.displayName : slot.sourceFilePath;
}

int PackageFile::readElementData(const QString &key, int index, QByteArray &data) const
{
    const PackageElement slot = element(key, index);
    if (!slot.inPackage) {
        bool ok = false;
        data = readWholeFile(slot.sourceFilePath, &ok);
        return 0;
    }
    if (slot.entryName.isEmpty())
        return 1;
    return etc::ZipHandler::extractToBytes(m_filePath, slot.entryName, data);
}

// `archive` must be open on filePath(), since the entry name is looked up there. PC files and
// empty slots do not need it and take the other overload.
int PackageFile::readElementData(const QString &key, int index, QByteArray &data, etc::ZipReader &archive) const
{
    const PackageElement slot = element(key, index);
    if (!slot.inPackage || slot.entryName.isEmpty())
        return readElementData(key, index, data);
    return archive.read(archive.indexOf(slot.entryName), &data, etc::ZipHandler::MaxEntrySize)
               ? etc::ZipHandler::Error::None
               : etc::ZipHandler::Error::Archive;
}

void PackageFile::setElementFile(const QString &key, int index, const QString &path)
{
    if (index < 0)
        return;
    PackageElement slot;
    const QFileInfo file(path);
    const bool exists = !path.isEmpty() && file.isFile();
    if (exists) {
        slot.sourceFilePath = path;
        slot.inPackage = false;
        slot.displayName = file.fileName();
        // Capped at the largest int, so a huge file still has a known size and the slot does not
        // look empty.
        slot.size = int(qMin<qint64>(file.size(), std::numeric_limits<int>::max()));
    }
    auto it = m_categories.find(key);
    if (it == m_categories.end()) {
        if (!exists)
            return;
        it = m_categories.insert(key, {key, {}});
    }
    QList<PackageElement> &elements = it->elements;
    // Index 5 in a category of two slots grows it to six, leaving slots 2 to 4 empty. This happens
    // even when the path names no file.
    if (index >= elements.size())
        elements.resize(index + 1);
    elements[index] = slot;
}

void PackageFile::removeMissingSources()
{
    for (PackageCategory &category : m_categories) {
        for (int i = 0; i < category.elements.size(); ++i) {
            const PackageElement &element = category.elements[i];
            // The slot is reset in place rather than removed, so the slots after it keep their
            // indexes; its size returns to -1 as well.
            if (!element.inPackage && !QFileInfo::exists(element.sourceFilePath))
                category.elements[i] = PackageElement();
        }
    }
}

bool PackageFile::isModel(const QString &name) const
{
    return m_modelName.trimmed() == name.trimmed();
}

} // namespace kez::dman::file
