/*
 * Converts raw parameter values to display texts and back through one process-wide hash of shared
 * delegates. The setters store a delegate under its category and id; toString and fromString fetch
 * it and hand it to textOf or valueOf, which choose between look-up by position, by listed value
 * and by span. A delegate whose texts depend on other parameters has to be refreshed through
 * update first, as the conversions do not call it. Name and value lists are read from files whose
 * paths sit in the global settings.
 */
#include "psitemstringtable.h"

#include "pscategoryinfo.h"
#include "psparameterattrib.h"
#include "psresources.h"
#include "pstextlines.h"
#include "toneeditorsettings.h"

#include <QHash>

#include <optional>

using namespace kez::dman::sysex;

namespace kez::ted::data {

namespace {

using Delegate = PsItemStringTable::Delegate;
using Range = PsItemStringTable::Range;
using DelegateTable = QHash<quint64, std::shared_ptr<Delegate>>;

// As the sole text of an entry it stands at index 0, so raw value 0 is shown as "/ERROR" and other
// values have no text.
const QString kErrorLine = QStringLiteral("/ERROR");

// Built on first use, so no start-up order matters; lives until exit.
DelegateTable &delegateTable()
{
    static DelegateTable table;
    return table;
}

// The category fills the upper 32 bits and the id the lower 32, so no two pairs share a key:
// category 2 with id 5 gives 0x200000005. The id passes through quint32 first because a negative
// one would otherwise sign-extend over the category bits.
quint64 tableKey(PS::Category category, int id)
{
    return (quint64(quint32(category)) << 32) | quint32(id);
}

// Spans are tried in list order, so where two overlap the earlier one wins. With the spans 0-9 and
// 10-19, the value 10 gives index 1.
std::optional<qsizetype> indexOfRange(const QList<Range> &ranges, quint32 value)
{
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        if (ranges.at(i).first <= value && value <= ranges.at(i).second)
            return i;
    }
    return std::nullopt;
}

// The text of `value`, or nothing when the delegate has none.
std::optional<QString> textOf(const Delegate &delegate, int value)
{
    const QStringList texts = delegate.texts();
    const QList<int> values = delegate.values();
    std::optional<qsizetype> index;
    // Without a value list the position is the value; a negative value or one past the last text
    // is caught by the bounds check below.
    if (values.isEmpty()) {
        index = value;
    } else if (const QList<Range> ranges = delegate.ranges(); !ranges.isEmpty()) {
        index = indexOfRange(ranges, quint32(value));
    } else if (const qsizetype found = values.indexOf(value); found >= 0) {
        index = found;
    }
    // Also covers a value or span list longer than the texts, where an index is found but has no
    // text.
    if (!index || *index < 0 || *index >= texts.size())
        return std::nullopt;
    return texts.at(*index);
}

// A text of decimal digits only, read as the raw value it names, when that
// lies within the parameter's range; nothing otherwise. A list names only some
// values (a name list shorter than the memory, say): the others are shown as
// their numbers and must read back as themselves, never as the default.
std::optional<int> numberWithinRange(PS::Category category, int id, const QString &text)
{
    // Ten digits are enough for the largest 32-bit value, 4294967295, and keep toULongLong from
    // overflowing.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const PsParameterAttrib &attrib = PsGetParameterAttrib(category, id);
    const quint64 number = text.toULongLong();
    // The isInUse test is needed because the all-zero fallback record of an unknown id would
    // otherwise accept "0".
    if (!attrib.isInUse() || number < attrib.min || number > attrib.max)
        return std::nullopt;
    // A number above 2147483647 comes back as a negative int with the same 32 bits: 4294967295
    // returns -1.
    return int(quint32(number));
}

// The raw value of `text`, or nothing when the delegate has no such text.
std::optional<int> valueOf(const Delegate &delegate, const QString &text, PS::Category category, int id)
{
    const QStringList texts = delegate.texts();
    if (texts.isEmpty())
        return int(text.toUInt()); // not a number reads as 0
    const qsizetype index = texts.indexOf(text);
    if (index < 0)
        return numberWithinRange(category, id, text);
    // Spans play no part in reading back: a text that covers a span reads as the single value
    // listed at its index.
    const QList<int> values = delegate.values();
    if (values.isEmpty())
        return int(index);
    if (index >= values.size())
        return std::nullopt;
    return values.at(index);
}

// Gives an empty text while there is no global settings object, which setValueListItems and
// namesOwnList treat as no path set.
QString settingsText(const QString &key)
{
    return g_toneEditorSettings ? g_toneEditorSettings->cache[key].toString() : QString();
}

// PsListFile::load throws a QFile::FileError value, which is no std::exception, hence the
// catch-all. Callers get a visible marker line and need no error path of their own.
PsListFile nameList(PS::Category category, ToneEditorSettings::Item item)
{
    PsListFile list;
    try {
        list.load(settingsText(ToneEditorSettings::categoryKey(category, item)));
    } catch (...) {
        return PsListFile(QStringList{kErrorLine});
    }
    return list;
}

} // namespace

QList<Range> PsItemStringTable::Delegate::ranges() const
{
    return {};
}

// A delegate with a default of its own has to override this together with defaultValue, whose 0
// means nothing while this returns false.
bool PsItemStringTable::Delegate::hasDefaultValue() const
{
    return false;
}

int PsItemStringTable::Delegate::defaultValue() const
{
    return 0;
}

void PsItemStringTable::NormalDelegate::setItems(const QStringList &texts, const QList<int> &values)
{
    m_texts = texts;
    m_values = values;
}

// Returns a shared copy, so a caller's delegate outlives the replacement of its entry; an unknown
// key gives null. Using operator[] here would insert an empty entry and make contains true for it.
std::shared_ptr<Delegate> PsItemStringTable::delegate(Category category, int id)
{
    return delegateTable().value(tableKey(category, id));
}

bool PsItemStringTable::contains(Category category, int id)
{
    return delegateTable().contains(tableKey(category, id));
}

// An empty list can mean no entry or an entry without texts; contains tells them apart.
QStringList PsItemStringTable::texts(Category category, int id)
{
    const std::shared_ptr<Delegate> entry = delegate(category, id);
    return entry ? entry->texts() : QStringList();
}

QList<int> PsItemStringTable::values(Category category, int id)
{
    const std::shared_ptr<Delegate> entry = delegate(category, id);
    return entry ? entry->values() : QList<int>();
}

QList<Range> PsItemStringTable::ranges(Category category, int id)
{
    const std::shared_ptr<Delegate> entry = delegate(category, id);
    return entry ? entry->ranges() : QList<Range>();
}

bool PsItemStringTable::hasDefaultValue(Category category, int id)
{
    const std::shared_ptr<Delegate> entry = delegate(category, id);
    return entry && entry->hasDefaultValue();
}

int PsItemStringTable::defaultValue(Category category, int id)
{
    const std::shared_ptr<Delegate> entry = delegate(category, id);
    return entry ? entry->defaultValue() : 0;
}

void PsItemStringTable::update(Category category, int id, PsDataContainer *container,
                               const BlockNumber &blocks, uint index)
{
    // The local reference keeps the delegate alive should it replace its own entry.
    if (const std::shared_ptr<Delegate> entry = delegate(category, id))
        entry->update(container, blocks, index);
}

// An unknown key, a value without a text and an exception in the delegate all end as ok == false,
// whereas a listed text that is itself empty gives ok == true.
QString PsItemStringTable::toString(Category category, int id, int value, bool *ok)
{
    std::optional<QString> text;
    if (const std::shared_ptr<Delegate> entry = delegate(category, id)) {
        try {
            text = textOf(*entry, value);
        } catch (...) {
            text.reset(); // a delegate's failure is a failed conversion
        }
    }
    if (ok)
        *ok = text.has_value();
    return text.value_or(QString());
}

// Failure also returns 0, so `ok` has to be checked where 0 is a possible value. After initialize,
// "16 (+3 dB)" for PS::Split id 4 is found at index 5 and reads as 80.
int PsItemStringTable::fromString(Category category, int id, const QString &text, bool *ok)
{
    std::optional<int> value;
    if (const std::shared_ptr<Delegate> entry = delegate(category, id)) {
        try {
            value = valueOf(*entry, text, category, id);
        } catch (...) {
            value.reset();
        }
    }
    if (ok)
        *ok = value.has_value();
    return value.value_or(0);
}

void PsItemStringTable::setDelegate(Category category, int id, Delegate *delegate)
{
    if (!delegate)
        return;
    // The pointer must come from new and be handed over only once: a second call with it would
    // create a second owner and delete it twice.
    delegateTable().insert(tableKey(category, id), std::shared_ptr<Delegate>(delegate));
}

void PsItemStringTable::setItems(Category category, int id, const QStringList &texts,
                                 const QList<int> &values)
{
    auto *entry = new NormalDelegate;
    entry->setItems(texts, values);
    setDelegate(category, id, entry);
}

void PsItemStringTable::setItems(Category category, int id, const QStringList &texts)
{
    setItems(category, id, texts, QList<int>());
}

// Line i of the source list stands for raw value i. The texts are a snapshot, so a changed setting
// or file shows only after another call.
void PsItemStringTable::setItemsFromPresetList(Category category, int id, Category source)
{
    setItems(category, id, presetNameList(source).lines());
}

// Lists of 2 and 3 lines give the values 0, 1, 0, 1, 2. The suffix keeps equal names of different
// categories apart when a text is read back.
void PsItemStringTable::setItemsFromPresetLists(Category category, int id,
                                                const QList<Category> &sources)
{
    QStringList texts;
    QList<int> values;
    for (Category source : sources) {
        const QString suffix = QLatin1Char('.') + PsGetCategoryInfo(source).name.toLower();
        const QStringList lines = presetNameList(source).lines();
        for (int i = 0; i < lines.size(); ++i) {
            texts.append(lines.at(i) + suffix);
            values.append(i);
        }
    }
    setItems(category, id, texts, values);
}

void PsItemStringTable::setValueListItems(Category category, int id, const QString &settingsKey,
                                          const QString &builtInPath)
{
    const QString path = settingsText(settingsKey);
    QStringList texts;
    // Unlike PsListFile::load, nothing here drops "#" or "$group " lines, so each line read takes
    // up a value.
    if (!path.isEmpty() && readTextLines(path, &texts)) {
        setItems(category, id, texts);
        return;
    }
    initPsResources();
    // The namesOwnList test comes first so that built-in names never stand in for a user's own
    // file that could not be read.
    if (namesOwnList(settingsKey) || !readTextLines(builtInPath, &texts))
        texts = QStringList{kErrorLine};
    setItems(category, id, texts);
}

void PsItemStringTable::setLfoWaveItems(Category category, int id)
{
    setValueListItems(category, id, QStringLiteral("LfoWaveListPath"),
                      QStringLiteral(":/list/lfowave.lst"));
}

void PsItemStringTable::setTableItems(Category category, int id)
{
    setValueListItems(category, id, QStringLiteral("TableListPath"),
                      QStringLiteral(":/list/table.lst"));
}

void PsItemStringTable::setFilterTableItems(Category category, int id)
{
    setValueListItems(category, id, QStringLiteral("FilterTableListPath"),
                      QStringLiteral(":/list/filter_table.lst"));
}

PsListFile PsItemStringTable::presetNameList(Category category)
{
    return nameList(category, ToneEditorSettings::PresetList);
}

PsListFile PsItemStringTable::userNameList(Category category)
{
    return nameList(category, ToneEditorSettings::UserList);
}

bool PsItemStringTable::namesOwnList(const QString &settingsKey)
{
    const QString path = settingsText(settingsKey);
    return !path.isEmpty() && path != ToneEditorSettings::defaultValue(settingsKey).toString();
}

// Replaces whatever entries these keys already have, so it has to run before a setter that gives
// one of them other texts.
void PsItemStringTable::initialize()
{
    const QStringList gainTexts = {
        QStringLiteral("-64 (-inf dB)"), QStringLiteral("-48 (-18 dB)"),
        QStringLiteral("-32 (-12 dB)"),  QStringLiteral("-16 (-6 dB)"),
        QStringLiteral("0 (-3 dB)"),     QStringLiteral("16 (+3 dB)"),
        QStringLiteral("32 (+6 dB)"),    QStringLiteral("48 (+12 dB)"),
    };
    // Runs parallel to gainTexts: the raw value minus 64 is the number its text begins with, so 80
    // is "16 (+3 dB)". A value in between, such as 20, has no text.
    const QList<int> gainValues = {0, 16, 32, 48, 64, 80, 96, 112};
    const QStringList fourNumbers = {"0", "1", "2", "3"};
    const QStringList twoNumbers = {"0", "1"};

    // The values start at 1, so position cannot serve as value here; raw 0 has no text.
    setItems(PS::WaveParam, 4,
             {"Store", "PCM", "PCM Reverse", "DPCM", "DPCM Reverse", "EDPCM", "EDPCM Reverse", "NDPCM"},
             {1, 2, 3, 4, 5, 6, 7, 8});
    setItems(PS::Split, 4, gainTexts, gainValues);
    setItems(PS::Inst, 4, gainTexts, gainValues);
    setItems(PS::Drum, 1, {"Thru", "DSP", "Common"});
    setItems(PS::Split, 26, fourNumbers);
    setItems(PS::Inst, 14, fourNumbers);
    setItems(PS::Split, 27, twoNumbers);
    setItems(PS::Inst, 13, twoNumbers);
    setItems(PS::Split, 25, fourNumbers);
    setItems(PS::Split, 24, fourNumbers);
    // Raw 0 is shown as "1", and "1" reads back as 0 because matching texts are tried before the
    // number a text spells.
    setItems(PS::Melody, 1, {"1", "2"});
    setItems(PS::Melody, 26, {"Sine", "Triangle", "Saw", "Square"});
}

} // namespace kez::ted::data
