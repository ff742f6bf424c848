/*
 * Looks up the texts, values, ranges and default of a DSP parameter in hash tables keyed by
 * algorithm name and parameter index. fill() builds the tables from a list of algorithms, update()
 * sets the current key, and the getters are plain lookups with it, so a key without an entry gives
 * empty lists and the default 0. The name list kept for an algorithm has two uses: it is the
 * answer for assignment targets, and it tells removeAlgorithm() which keys to clear.
 */
#include "dspparameterdelegate.h"

#include "dspalgorithmlist.h"
#include "dspstoreddefault.h"
#include "psdatacontainer.h"

using kez::dman::sysex::BlockNumber;
using kez::ted::data::DspAlgorithm;
using kez::ted::data::DspAlgorithmList;
using kez::ted::data::DspParameter;
using kez::ted::data::DspParameterType;
using kez::ted::data::PsDataContainer;

namespace kez::ted::gui {

namespace {

// A DSP set holds eight 7-bit parameters; only a user's list can name more.
constexpr qsizetype SetParameterCount = 8;

const QString AssignOffText = QStringLiteral("OFF");

} // namespace

void DspParameterDelegate::fill(const DspAlgorithmList &list)
{
    // Filling resets the kind, so a delegate meant for assignment targets needs setKind() after
    // this call.
    m_kind = ParameterValues;
    m_textsByKey.clear();
    m_valuesByKey.clear();
    m_rangesByKey.clear();
    m_defaultsByKey.clear();
    m_parameterNamesByAlgorithm.clear();
    for (const DspAlgorithm &algorithm : list.algorithms())
        addAlgorithm(algorithm);
}

void DspParameterDelegate::addAlgorithm(const DspAlgorithm &algorithm)
{
    // Overwriting would not be enough: if the earlier algorithm had six parameters and this one
    // four, the keys 4 and 5 would remain.
    removeAlgorithm(algorithm.name);
    const auto &parameters = algorithm.parameters.params7;
    // "OFF" takes position 0, so target n stands for the parameter at index n - 1.
    QStringList names{AssignOffText};
    for (qsizetype j = 0; j < qMin(parameters.size(), SetParameterCount); ++j) {
        const DspParameter &parameter = parameters.at(j);
        const Key key(algorithm.name, int(j));
        names.append(parameter.name);
        // Numeric parameters get a default but no entry tables, so texts(), values() and ranges()
        // are empty for them.
        m_defaultsByKey.insert(key, dspStoredDefault(parameter));
        if (parameter.type && parameter.type->isEnumerated())
            addEntries(key, parameter);
    }
    m_parameterNamesByAlgorithm.insert(algorithm.name, names);
}

// The entries `minimum` to `maximum` of a selector, as its type spreads them
// over the 7-bit range; none when the maximum is below the minimum.
void DspParameterDelegate::addEntries(const Key &key, const DspParameter &parameter)
{
    const DspParameterType &type = *parameter.type;
    QStringList texts;
    QList<int> values;
    QList<Range> ranges;
    // The 64-bit counter can step past a maximum equal to the largest int without overflowing,
    // which would keep the loop from ending.
    for (qint64 number = parameter.min; number <= parameter.max; ++number) {
        const int entry = int(number - parameter.min);
        texts.append(type.text(entry));
        values.append(type.valueOfIndex(entry));
        // The type's range ends before its upper bound; the table's includes both ends.
        const QPair<int, int> range = type.valueRange(entry);
        // A type range of 0 to 16, with 16 excluded, is stored as 0 to 15.
        ranges.append(Range(quint32(range.first), quint32(range.second - 1)));
    }
    m_textsByKey.insert(key, texts);
    m_valuesByKey.insert(key, values);
    m_rangesByKey.insert(key, ranges);
}

// Drops every entry of an earlier algorithm of that name.
void DspParameterDelegate::removeAlgorithm(const QString &name)
{
    // take() gives an empty list for an unknown name, and the loop then does nothing.
    const QStringList names = m_parameterNamesByAlgorithm.take(name);
    // The leading "OFF" has no key of its own: nine names mean the keys 0 to 7.
    for (int j = 0; j + 1 < names.size(); ++j) {
        const Key key(name, j);
        m_textsByKey.remove(key);
        m_valuesByKey.remove(key);
        m_rangesByKey.remove(key);
        m_defaultsByKey.remove(key);
    }
}

QStringList DspParameterDelegate::texts() const
{
    // Only the algorithm name of the key counts here; an unknown algorithm gives an empty list,
    // without even "OFF".
    if (m_kind == AssignmentTargets)
        return m_parameterNamesByAlgorithm.value(m_currentKey.first);
    return m_textsByKey.value(m_currentKey);
}

QList<int> DspParameterDelegate::values() const
{
    return m_kind == AssignmentTargets ? QList<int>() : m_valuesByKey.value(m_currentKey);
}

QList<DspParameterDelegate::Range> DspParameterDelegate::ranges() const
{
    return m_kind == AssignmentTargets ? QList<Range>() : m_rangesByKey.value(m_currentKey);
}

void DspParameterDelegate::update(PsDataContainer *container, BlockNumber, uint index)
{
    // The name stays empty without a container, so later lookups miss unless an algorithm has an
    // empty name.
    QString algorithm;
    if (container) {
        const QString key = container->key(algorithmItemId(), BlockNumber(), 0);
        algorithm = container->valueText(key);
        if (algorithm.isEmpty())
            algorithm = container->defaultText(key);
    }
    m_currentKey = Key(algorithm, m_kind == AssignmentTargets ? 0 : int(index));
}

bool DspParameterDelegate::hasDefaultValue() const
{
    return m_kind != AssignmentTargets;
}

int DspParameterDelegate::defaultValue() const
{
    // For assignment targets the key points at parameter 0, so the result means something only
    // while hasDefaultValue() is true.
    return m_defaultsByKey.value(m_currentKey, 0);
}

} // namespace kez::ted::gui
