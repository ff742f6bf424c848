/*
 * Answers questions about a keyboard model from two inputs its subclass supplies: a table of area
 * ranges per data category and a row of fixed facts. Area queries go through one table lookup,
 * while paths, style sheets and limits derive from the facts. Identification walks the list of
 * supported descriptions and compares model id and revision range. The model in use is a separate
 * process-wide pointer, with the first supported description as its fallback.
 */
#include "keyboardinfo.h"

#include "datacategories.h"
#include "mxq60info.h"
#include "resourcelines.h"
#include "tonearea.h"

#include <QFile>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <numeric>

namespace kez::dman::data {

namespace {

// Points to a description without owning it. The release store and acquire load make sure that a
// thread which sees the pointer also sees the finished object behind it.
std::atomic<const KeyboardInfo *> currentInfo{nullptr};

// Phrase memory before the per-area overhead is taken off.
constexpr int PhraseMemoryBytes = 0x1FFF8;
// Charged for each phrase area, used or not: with 100 areas, 131064 - 400 leaves 130664 bytes.
constexpr int PhraseAreaBookkeepingBytes = 4;

// Backup progress runs over the display frames 0 to 70.
constexpr int LastLcdFrame = 70;

} // namespace

// The facts are kept by reference, so the row passed in must outlive this object; the table is
// taken over by value.
KeyboardInfo::KeyboardInfo(QList<CategoryAreaRange> categoryTable, const KeyboardModelFacts &facts)
    : m_categoryTable(std::move(categoryTable))
    , m_facts(facts)
{
}

int KeyboardInfo::drumToneOffset() const
{
    return m_facts.drumToneOffset;
}

QString KeyboardInfo::groupBoxStyleSheet(const QString &selector) const
{
    return m_facts.groupBoxSheet().arg(selector);
}

bool KeyboardInfo::hasUimControl() const
{
    return m_facts.hasUimControl;
}

bool KeyboardInfo::hasZoneMidi() const
{
    return m_facts.hasZoneMidi;
}

bool KeyboardInfo::hasExtraControllerDestinations() const
{
    return m_facts.hasExtraControllerDestinations;
}

bool KeyboardInfo::hasExtendedMultiFunctionKeys() const
{
    return m_facts.hasExtendedMultiFunctionKeys;
}

KeyboardInfo::RevisionRange KeyboardInfo::revisionRange() const
{
    return {m_facts.firstRevision, m_facts.lastRevision};
}

QString KeyboardInfo::modelId() const
{
    return QString::fromLatin1(m_facts.modelId);
}

QString KeyboardInfo::modelCode() const
{
    return QString::fromLatin1(m_facts.modelCode);
}

int KeyboardInfo::phraseFileSizeLimit() const
{
    return m_facts.phraseFileSizeLimit;
}

// Image paths depend on the model code alone, so descriptions that share a code share their
// pictures.
QString KeyboardInfo::windowIconPath() const
{
    return QStringLiteral(":/images/windowicon_%1.png").arg(modelCode());
}

QString KeyboardInfo::keyboardImagePath() const
{
    return QStringLiteral(":/images/keyboard_%1.png").arg(modelCode());
}

QString KeyboardInfo::largeKeyboardImagePath() const
{
    return QStringLiteral(":/images/kbdbig_%1.png").arg(modelCode());
}

int KeyboardInfo::phraseCapacity() const
{
    return PhraseMemoryBytes
           - PhraseAreaBookkeepingBytes * areaCount(PhraseDataCategory::instance());
}

// The suffix lets revision ranges with the same code use different templates: "q60" and "u" give
// "q60u".
QString KeyboardInfo::resourceFolder() const
{
    return modelCode() + QLatin1String(m_facts.folderSuffix);
}

// Rows are matched by pointer, so the category must be the same instance the table was built with.
// A category without a row, null included, yields the default row.
CategoryAreaRange KeyboardInfo::categoryArea(const DataCategory *category) const
{
    for (const CategoryAreaRange &row : m_categoryTable) {
        if (row.category == category)
            return row;
    }
    return {};
}

int KeyboardInfo::firstArea(const DataCategory *category) const
{
    return categoryArea(category).firstArea;
}

// The result is inclusive: 100 areas from 0 end at 99. A category without a row gives -1, below
// its first area 0, so a loop from first to last does not run.
int KeyboardInfo::lastArea(const DataCategory *category) const
{
    const CategoryAreaRange row = categoryArea(category);
    return row.firstArea + row.areaCount - 1;
}

int KeyboardInfo::areaCount(const DataCategory *category) const
{
    return categoryArea(category).areaCount;
}

int KeyboardInfo::formatFlag(const DataCategory *category) const
{
    return categoryArea(category).formatFlag;
}

// An unknown number gives 0, the same answer as a category the model does not have.
int KeyboardInfo::formatFlag(int categoryNumber) const
{
    const DataCategory *category = DataCategory::fromCategoryNumber(uint(categoryNumber), 0);
    return category ? formatFlag(category) : 0;
}

// A limit applies only if the category sets its flag and is also the phrase category; another
// category with the flag set still gets -1.
int KeyboardInfo::maxDataSize(const DataCategory *category) const
{
    if (category && category->hasCapacityLimit() && qobject_cast<const PhraseDataCategory *>(category))
        return phraseCapacity();
    return -1;
}

int KeyboardInfo::maxFileDataSize(const DataCategory *category) const
{
    if (category && category->hasFileSizeLimit() && qobject_cast<const PhraseDataCategory *>(category))
        return phraseFileSizeLimit();
    return -1;
}

QList<QPair<QString, int>> KeyboardInfo::categoryCapacities() const
{
    QList<QPair<QString, int>> capacities;
    for (const CategoryAreaRange &row : m_categoryTable)
        capacities.append({row.category->keyName(), row.areaCount});
    return capacities;
}

int KeyboardInfo::toneIndex(int toneNumber) const
{
    return toneAreaIndex(modelCode(), toneNumber);
}

int KeyboardInfo::toneCategory(int toneNumber) const
{
    return toneAreaCategory(modelCode(), toneNumber);
}

int KeyboardInfo::toneNumber(int category, int position) const
{
    return toneAreaNumber(modelCode(), category, position);
}

// Only the tone parameter set uses its own numbering, so an index is translated for that target
// alone. For other targets, or without a category, it passes through unchanged.
int KeyboardInfo::psNumber(const DataCategory *category, int index, int targetCategory) const
{
    if (targetCategory == sysex::PS::Tone && category)
        return toneNumber(category->categoryNumber(), index);
    return index;
}

// The folder is the plain model code, not resourceFolder(), so revision ranges of one model share
// their preset lists.
QStringList KeyboardInfo::presetNameList(const DataCategory *category) const
{
    QStringList names;
    if (!category || category->presetListFileName().isEmpty())
        return names;
    const QString path = QStringLiteral(":/%1/%2").arg(modelCode(), category->presetListFileName());
    for (const QByteArray &line : readResourceLines(path))
        names.append(QString::fromLatin1(line));
    return names;
}

// Each block's frame is the share of bytes sent before it, scaled to 70 and rounded. Seven equal
// blocks give 0, 10, 20, 30, 40, 50, 60, and the closing 70 makes the list one longer than the
// block list.
QList<int> KeyboardInfo::lcdFrameIndices() const
{
    const QList<int> sizes = allDataBlockSizes();
    // The start value 0.0 makes the sum a double, which keeps large block sizes from overflowing
    // an int and the division below from truncating.
    const double total = std::accumulate(sizes.begin(), sizes.end(), 0.0);
    QList<int> frames;
    double before = 0;
    for (int size : sizes) {
        // Without the check on the total, blocks that are all empty would divide zero by zero.
        frames.append(total > 0 ? int(before / total * LastLcdFrame + 0.5) : 0);
        before += size;
    }
    frames.append(LastLcdFrame);
    return frames;
}

QStringList KeyboardInfo::lcdAnimationPaths(int save) const
{
    const QString series = save ? QStringLiteral("save") : QStringLiteral("load");
    QStringList paths;
    for (int frame : lcdFrameIndices())
        paths.append(QStringLiteral(":/lcd/all_%1_%2.lcd").arg(series).arg(frame));
    return paths;
}

QByteArrayList KeyboardInfo::lcdAnimation(int save) const
{
    QByteArrayList frames;
    for (const QString &path : lcdAnimationPaths(save)) {
        QFile file(path);
        // An unreadable frame still takes its place in the list, so positions keep matching
        // lcdFrameIndices().
        frames.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return frames;
}

QList<const KeyboardInfo *> KeyboardInfo::supportedList()
{
    // The order matters: the first entry is the fallback model, and find() returns the first
    // match.
    static const QList<const KeyboardInfo *> list{Mxq60Info::instance(), Mxq60Info2::instance()};
    return list;
}

const KeyboardInfo *KeyboardInfo::firstSupportedInfo()
{
    return supportedList().constFirst();
}

const KeyboardInfo *KeyboardInfo::find(const QString &name, uint revision)
{
    const QString wanted = name.trimmed();
    for (const KeyboardInfo *info : supportedList()) {
        const RevisionRange range = info->revisionRange();
        // Model ids are padded with blanks to eight characters, so both sides are trimmed before
        // comparing. The range comes from the virtual revisionRange(), so a subclass that
        // overrides it is matched by its own limits.
        if (info->modelId().trimmed() == wanted && range.first <= revision
            && revision <= range.second)
            return info;
    }
    return nullptr;
}

const KeyboardInfo *KeyboardInfo::find(const QString &name)
{
    return find(name, 1);
}

QList<CategoryAreaRange> sortByTransferOrder(QList<CategoryAreaRange> rows)
{
    // A plain sort could shuffle categories of the same group; the stable one keeps their table
    // order. The list is a copy, so the caller's rows stay as they were.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CategoryAreaRange &a, const CategoryAreaRange &b) {
                         return a.category->transferGroup() < b.category->transferGroup();
                     });
    return rows;
}

const KeyboardInfo *currentKeyboardInfo()
{
    return currentInfo.load(std::memory_order_acquire);
}

void setCurrentKeyboardInfo(const KeyboardInfo *info)
{
    // The thread check applies only once an application object exists, so a model may also be set
    // before that. It is compiled out where Q_ASSERT is disabled.
    Q_ASSERT(!QCoreApplication::instance()
             || QThread::currentThread() == QCoreApplication::instance()->thread());
    currentInfo.store(info, std::memory_order_release);
}

const KeyboardInfo *keyboardInfoInUse()
{
    // The pointer is read once, so the null test and the returned value agree even if another
    // thread sees a change in between.
    const KeyboardInfo *info = currentKeyboardInfo();
    return info ? info : KeyboardInfo::firstSupportedInfo();
}

} // namespace kez::dman::data
