#include "datapackage.h"

#include "datacategory.h"
#include "keyboardinfo.h"
#include "safesave.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace kez::dman::data {

namespace {

const QString Extension = QStringLiteral(".cpk");
const QString Magic = QStringLiteral("VORNE MUSIC DATA PACKAGE 2010");
const QString ModelPrefix = QStringLiteral("KEYBOARD:");
// The format's line end, whatever the platform.
const QByteArray PackageTextLineEnd = QByteArrayLiteral("\r\n");
// No sensible line is longer; longer ones are read as empty lines.
constexpr qint64 MaxLineBytes = 64 * 1024;
// Lines are read in pieces of this size: readLine(n) sets n bytes aside on
// every call, so asking for the longest line at once would cost that much for
// every short line.
constexpr qint64 PieceBytes = 1024;

// Reads the next line without its end (LF or CR LF); false at the end of the
// file. A line longer than MaxLineBytes is consumed whole and read as empty.
bool readTextLine(QIODevice &device, QString *line)
{
    if (device.atEnd())
        return false;
    QByteArray bytes;
    bool tooLong = false;
    for (;;) {
        const QByteArray piece = device.readLine(PieceBytes + 1);
        if (piece.isEmpty())
            break; // end of the file or a read error
        if (!tooLong) {
            bytes += piece;
            tooLong = bytes.size() > MaxLineBytes + 1; // the line end may be one of them
        }
        if (piece.endsWith('\n'))
            break;
    }
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (tooLong || bytes.size() > MaxLineBytes)
        bytes.clear();
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    *line = QString::fromUtf8(bytes);
    return true;
}

} // namespace

QString DataPackage::fileExtension()
{
    return Extension;
}

DataPackage::DataPackage(QObject *parent)
    : QObject(parent)
{
}

int DataPackage::indexOf(const DataCategory *category, int number) const
{
    const DataPackageElement slot(category, number, {});
    for (int i = 0; i < m_elements.size(); ++i) {
        if (m_elements.at(i).isSameSlot(slot))
            return i;
    }
    return -1;
}

bool DataPackage::contains(const DataCategory *category, int number) const
{
    return indexOf(category, number) >= 0;
}

QList<DataPackageElement> DataPackage::elementsOfCategory(const DataCategory *category) const
{
    QList<DataPackageElement> found;
    if (!category)
        return found;
    for (const DataPackageElement &element : m_elements) {
        if (element.category && element.category->keyName() == category->keyName())
            found.append(element);
    }
    return found;
}

QStringList DataPackage::pathsByNumber(const QList<DataPackageElement> &elements,
                                       const KeyboardInfo *model, const DataCategory *category)
{
    QStringList paths;
    if (!model || !category)
        return paths;
    const int areaCount = model->areaCount(category);
    for (int area = 0; area < areaCount; ++area) {
        const auto hit = std::find_if(elements.cbegin(), elements.cend(),
                                      [area](const DataPackageElement &e) { return e.number == area; });
        paths.append(hit != elements.cend() ? hit->path : QString());
    }
    return paths;
}

bool DataPackage::save(const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const KeyboardInfo *model = keyboardInfoInUse();
    const QString modelId = model ? model->modelId().trimmed() : QString();
    QByteArray text = Magic.toUtf8() + PackageTextLineEnd + (ModelPrefix + modelId).toUtf8() + PackageTextLineEnd;
    for (const DataPackageElement &element : std::as_const(m_elements))
        text += element.toString().toUtf8() + PackageTextLineEnd;
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return commitCompletely(file);
}

bool DataPackage::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString magic;
    QString modelLine;
    if (!readTextLine(file, &magic) || magic != Magic)
        return false;
    if (!readTextLine(file, &modelLine) || !modelLine.contains(ModelPrefix))
        return false;

    m_modelName = modelLine.mid(ModelPrefix.size());
    m_elements.clear();
    QString line;
    while (readTextLine(file, &line)) {
        DataPackageElement element;
        if (element.parse(line))
            m_elements.append(element);
    }
    return true;
}

void DataPackage::append(const DataPackageElement &element)
{
    const int index = indexOf(element.category, element.number);
    if (index >= 0)
        m_elements[index] = element;
    else
        m_elements.append(element);
}

void DataPackage::remove(const DataCategory *category, int number)
{
    const int index = indexOf(category, number);
    if (index >= 0)
        m_elements.removeAt(index);
}

void DataPackage::clear()
{
    m_elements.clear();
}

void DataPackage::copyFrom(const DataPackage *other)
{
    if (!other || other == this)
        return;
    m_modelName = other->m_modelName;
    m_elements = other->m_elements;
}

} // namespace kez::dman::data
