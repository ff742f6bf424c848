#pragma once

#include "datapackageelement.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace kez::dman::data {

class KeyboardInfo;

// A package list: for user areas of the instrument, the PC data file meant for
// each. Its ".cpk" file is text: the magic line, "KEYBOARD:" with the model id,
// then one line per element. Elements are checked against the model in use.
class DataPackage : public QObject
{
    Q_OBJECT
public:
    static QString fileExtension();

    explicit DataPackage(QObject *parent = nullptr);

    const QList<DataPackageElement> &elements() const { return m_elements; }
    // The model name of the last file loaded; not compared with any model.
    QString modelName() const { return m_modelName; }

    // Position of the element of that area; -1 when there is none.
    int indexOf(const DataCategory *category, int number) const;
    bool contains(const DataCategory *category, int number) const;
    // The elements whose category has the key name of `category`.
    QList<DataPackageElement> elementsOfCategory(const DataCategory *category) const;
    // One path per area of the category on `model`: the path of the first
    // element with that number, else empty. The elements' categories are not
    // looked at.
    static QStringList pathsByNumber(const QList<DataPackageElement> &elements,
                                     const KeyboardInfo *model, const DataCategory *category);

public Q_SLOTS:
    // Writes the list under the model in use; false when it cannot be written.
    bool save(const QString &fileName);
    // Reads a list; false, with nothing changed, when the file cannot be read
    // or its two header lines are wrong. Element lines that do not parse are
    // skipped.
    bool load(const QString &fileName);
    // Replaces the element of the same area in place, else appends it.
    void append(const kez::dman::data::DataPackageElement &element);
    void remove(const kez::dman::data::DataCategory *category, int number);
    // Empties the list; the model name stays.
    void clear();
    void copyFrom(const kez::dman::data::DataPackage *other);

private:
    QList<DataPackageElement> m_elements;
    QString m_modelName;
};

using const_DataPackage = const DataPackage;

} // namespace kez::dman::data

Q_DECLARE_METATYPE(kez::dman::data::const_DataPackage *)
