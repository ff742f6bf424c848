#pragma once

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kez::dman::data {

class DataCategory;

// One row of a model's category table.
struct CategoryAreaRange
{
    const DataCategory *category = nullptr;
    int firstArea = 0;
    int areaCount = 0;
    int reserved = 0;
    int formatFlag = 0; // layout generation of the category's data files
};

// The fixed facts of one model description, kept as one row per description.
struct KeyboardModelFacts
{
    const char *modelId;      // as the instrument reports it, eight characters
    const char *modelCode;    // names the model's resource folders and images
    const char *folderSuffix; // appended to the code for the template folder
    unsigned firstRevision;
    unsigned lastRevision;
    int drumToneOffset;
    int phraseFileSizeLimit;
    bool hasUimControl;
    bool hasZoneMidi;
    bool hasExtraControllerDestinations;
    bool hasExtendedMultiFunctionKeys;
    const QString &(*groupBoxSheet)(); // "%1" stands for the selector
};

// The memoryKind of KeyboardInfo::areaName() for the user areas.
inline constexpr int UserAreaKind = 2;

// One instrument model within one range of firmware revisions: its user areas
// per data category, area labels, tone numbering, identity, capacities, images
// and resource folder. Differences between models are answered here, never by
// comparing model names.
class KeyboardInfo : public QObject
{
    Q_OBJECT
public:
    using RevisionRange = QPair<uint, uint>; // first and last, both included

    // Label of an area; memoryKind 1 is preset, 2 user.
    virtual QString areaName(int categoryNumber, int memoryKind, int number) const = 0;
    virtual int drumToneOffset() const;
    virtual int melodyToToneIndex(int area) const = 0;
    // The melody area of a tone store index; -1 when no melody area has it.
    virtual int toneIndexToMelody(int index) const = 0;
    virtual QString melodyTemplatePath(int area) const = 0;
    // The model's group-box style for `selector`.
    virtual QString groupBoxStyleSheet(const QString &selector) const;
    virtual bool hasUimControl() const;
    virtual bool hasZoneMidi() const;
    virtual bool hasExtraControllerDestinations() const;
    virtual bool hasExtendedMultiFunctionKeys() const;
    virtual RevisionRange revisionRange() const;
    // The model name the instrument reports, eight characters.
    virtual QString modelId() const;
    virtual QString modelCode() const;
    // Sizes of the blocks a complete backup is split into.
    virtual QList<int> allDataBlockSizes() const = 0;
    // Bytes of phrase data the instrument holds.
    virtual int phraseCapacity() const;
    virtual int phraseFileSizeLimit() const;
    virtual QString windowIconPath() const;
    virtual QString keyboardImagePath() const;
    virtual QString largeKeyboardImagePath() const;
    // Folder of the model's empty-file templates.
    virtual QString resourceFolder() const;

    QList<CategoryAreaRange> categoryTable() const { return m_categoryTable; }
    // The category's row; all fields 0 when the model has no such category.
    CategoryAreaRange categoryArea(const DataCategory *category) const;
    int firstArea(const DataCategory *category) const;
    int lastArea(const DataCategory *category) const;
    int areaCount(const DataCategory *category) const;
    int formatFlag(const DataCategory *category) const;
    int formatFlag(int categoryNumber) const;
    // Largest total of the category's data in bytes; -1 for no limit.
    int maxDataSize(const DataCategory *category) const;
    // Largest data of one of the category's files in bytes; -1 for no limit.
    int maxFileDataSize(const DataCategory *category) const;
    // (key name, area count) of every row in table order.
    QList<QPair<QString, int>> categoryCapacities() const;

    // The model's tone numbering, shared by its revision ranges: the index of a
    // tone number within its kind and the kind's category (0 and 0 for a number
    // the model does not list), and the tone number of an index (-1 outside).
    int toneIndex(int toneNumber) const;
    int toneCategory(int toneNumber) const;
    int toneNumber(int category, int position) const;
    // The number under which item `index` of the category is addressed in the
    // parameter-set category `targetCategory`.
    int psNumber(const DataCategory *category, int index, int targetCategory) const;
    // Names of the category's presets on this model, in preset order.
    QStringList presetNameList(const DataCategory *category) const;
    // Display frame shown at the start of each backup block, then the last frame.
    QList<int> lcdFrameIndices() const;
    // Resource paths of those frames, of the "save" series when `save` is
    // non-zero, else of the "load" series.
    QStringList lcdAnimationPaths(int save) const;
    // The contents of those frames; a frame that cannot be read is empty.
    QByteArrayList lcdAnimation(int save) const;

    // The descriptions of the supported models, in registration order.
    static QList<const KeyboardInfo *> supportedList();
    static const KeyboardInfo *firstSupportedInfo();
    // The supported description whose model id (trimmed) is `name` (trimmed) and
    // whose revision range holds `revision`; null when there is none.
    static const KeyboardInfo *find(const QString &name, uint revision);
    // The description of the model's first revision range.
    static const KeyboardInfo *find(const QString &name);

protected:
    KeyboardInfo(QList<CategoryAreaRange> categoryTable, const KeyboardModelFacts &facts);

private:
    QList<CategoryAreaRange> m_categoryTable;
    const KeyboardModelFacts &m_facts;
};

// The rows regrouped by their category's transfer group, lowest group first,
// keeping table order inside a group.
QList<CategoryAreaRange> sortByTransferOrder(QList<CategoryAreaRange> rows);

// The model in use; null until one is chosen. Set from the GUI thread only;
// read from any thread.
const KeyboardInfo *currentKeyboardInfo();
void setCurrentKeyboardInfo(const KeyboardInfo *info);

// The model in use or, before one is chosen, the first supported one.
const KeyboardInfo *keyboardInfoInUse();

} // namespace kez::dman::data
