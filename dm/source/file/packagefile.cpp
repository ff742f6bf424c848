#include "packagefile.h"

#include "ziphandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cstdio>

namespace kez::dman::file {

namespace {

const QChar Separator = QLatin1Char(':');
const QString IndexEntryName = QStringLiteral("package.dat");
const QString IndexMagic = QStringLiteral("VORNE KEZ DATAMANAGER PACKAGE FILE");
const QString VersionWord = QStringLiteral("VERSION");
const QString VersionNumber = QStringLiteral("1");
const QString ModelNameWord = QStringLiteral("MODELNAME");
const char LineEnd = '\n';

const int registeredMetaType = qRegisterMetaType<PackageFile>("kez::dman::file::PackageFile");

// The entry name of slot `index` whose data file is `fileName`: the index, a
// dot and the file's suffix.
QString slotEntryName(int index, const QString &fileName)
{
    return QStringLiteral("%1.%2").arg(index).arg(QFileInfo(fileName).suffix());
}

// The name the slot's entry is stored under, empty when the slot has no data file.
QString storedName(const PackageElement &element, int index)
{
    const QString fileName = element.inPackage ? element.entryName : element.sourceFilePath;
    return fileName.isEmpty() ? QString() : slotEntryName(index, fileName);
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

QString decodeDisplayName(const QString &hex)
{
    QByteArray bytes = QByteArray::fromHex(hex.toUtf8());
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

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

bool writeEntry(zipFile zip, const QString &name, const QByteArray &data)
{
    const zip_fileinfo info{}; // all dates zero: DOS date 0x0020
    const QByteArray localName = name.toLocal8Bit();
    if (zipOpenNewFileInZip(zip, localName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, Z_DEFAULT_COMPRESSION)
        != ZIP_OK)
        return false;
    const bool written = zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK;
    return (zipCloseFileInZip(zip) == ZIP_OK) && written;
}

// Writes a new archive at `path` holding `entries` in order.
bool writeArchive(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto &[name, data] : entries) {
        if (!(ok = writeEntry(zip, name, data)))
            break;
    }
    return (zipClose(zip, nullptr) == ZIP_OK) && ok;
}

} // namespace

PackageFile PackageFile::create(const QList<QPair<QString, int>> &capacities, const QString &modelName)
{
    Q_UNUSED(registeredMetaType);
    PackageFile package;
    package.m_modelName = modelName;
    for (const auto &[key, count] : capacities) {
        if (count > 0)
            package.m_categories.insert(key, {key, QList<PackageElement>(count)});
    }
    return package;
}

bool PackageFile::load(const QString &path)
{
    QByteArray index;
    if (etc::ZipHandler::extractToBytes(path, IndexEntryName, index, MaxIndexSize) != 0
        || index.isEmpty())
        return false;
    const QStringList lines = indexLines(index);
    if (lines.size() < 3 || lines[0] != IndexMagic
        || lines[1].split(Separator) != QStringList{VersionWord, VersionNumber})
        return false;
    const QStringList model = lines[2].split(Separator);
    if (model.size() != 2 || model[0] != ModelNameWord || model[1].isEmpty())
        return false;
    // Accepted: only now does the package change.
    m_filePath = path;
    m_modelName = model[1];
    m_categories.clear();
    for (const QString &line : lines.mid(3)) {
        const QStringList fields = line.split(Separator);
        if (fields.size() % 2 == 0)
            continue;
        m_categories.insert(fields.first(), parseCategoryLine(fields));
    }
    return true;
}

QByteArray PackageFile::indexText() const
{
    QByteArray text;
    const auto addLine = [&text](const QString &line) { text += line.toLocal8Bit() + LineEnd; };
    addLine(IndexMagic);
    addLine(VersionWord + Separator + VersionNumber);
    addLine(ModelNameWord + Separator + m_modelName);
    for (const PackageCategory &category : m_categories) {
        QString line = category.key;
        for (int i = 0; i < category.elements.size(); ++i) {
            const PackageElement &element = category.elements[i];
            line += Separator + storedName(element, i) + Separator
                    + QString::fromLatin1(element.displayName.toUtf8().toHex());
        }
        addLine(line);
    }
    return text;
}

bool PackageFile::collectEntries(QList<QPair<QString, QByteArray>> *entries) const
{
    PackageFile previous;
    if (!m_filePath.isEmpty() && !previous.load(m_filePath))
        return false;
    entries->append({IndexEntryName, indexText()});
    for (const PackageCategory &category : m_categories) {
        for (int i = 0; i < category.elements.size(); ++i) {
            const PackageElement &element = category.elements[i];
            const QString name = storedName(element, i);
            if (name.isEmpty())
                continue;
            QByteArray data;
            bool ok = false;
            if (element.inPackage) {
                const QString previousEntry = previous.element(category.key, i).entryName;
                ok = !previousEntry.isEmpty()
                     && etc::ZipHandler::extractToBytes(m_filePath, previousEntry, data) == 0;
            } else {
                data = readWholeFile(element.sourceFilePath, &ok);
            }
            if (!ok)
                return false;
            entries->append({name, data});
        }
    }
    return true;
}

bool PackageFile::save(const QString &path) const
{
    QList<QPair<QString, QByteArray>> entries;
    if (!collectEntries(&entries))
        return false;
    const QFileInfo target(path);
    QTemporaryFile archive(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!archive.open())
        return false;
    archive.close();
    if (!writeArchive(archive.fileName(), entries))
        return false;
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(path)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::ReadOther;
    archive.setPermissions(permissions);
    // rename() replaces the target in one step; the old file stays on failure.
    if (std::rename(QFile::encodeName(archive.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return false;
    archive.setAutoRemove(false);
    return true;
}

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
            if (size < 0 || size > std::numeric_limits<int>::max())
                allFound = false;
            else
                element.size = int(size);
        }
    }
    return allFound;
}

PackageCategory *PackageFile::findCategory(const QString &key)
{
    const auto it = m_categories.find(key); // detaches the map
    return it == m_categories.end() ? nullptr : &it.value();
}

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
        slot.size = int(qMin<qint64>(file.size(), std::numeric_limits<int>::max()));
    }
    auto it = m_categories.find(key);
    if (it == m_categories.end()) {
        if (!exists)
            return;
        it = m_categories.insert(key, {key, {}});
    }
    QList<PackageElement> &elements = it->elements;
    if (index >= elements.size())
        elements.resize(index + 1);
    elements[index] = slot;
}

void PackageFile::removeMissingSources()
{
    for (PackageCategory &category : m_categories) {
        for (int i = 0; i < category.elements.size(); ++i) {
            const PackageElement &element = category.elements[i];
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
