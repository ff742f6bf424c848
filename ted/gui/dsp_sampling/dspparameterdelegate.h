#pragma once

#include "psitemstringtable.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kez::ted::data {
class DspAlgorithm;
class DspAlgorithmList;
class DspParameter;
} // namespace kez::ted::data

namespace kez::ted::gui {

// Value texts of the 7-bit parameters of a DSP set. The meaning of a stored
// value depends on the set's algorithm, so before each conversion `update`
// points the delegate at the container's algorithm and one parameter index;
// it then answers with that parameter's entry texts, spread values, value
// ranges and default. As `AssignmentTargets` it answers instead with the
// parameters the rotary switch can be assigned to ("OFF" and the names).
// One delegate serves every parameter index, so a reader runs
// PsItemStringTable::update right before it reads. GUI thread only.
class DspParameterDelegate : public kez::ted::data::PsItemStringTable::Delegate
{
public:
    enum Kind { ParameterValues = 0, AssignmentTargets = 1 };
    // (algorithm name, parameter index)
    using Key = QPair<QString, int>;
    using Range = kez::ted::data::PsItemStringTable::Range;

    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    Key currentKey() const { return m_currentKey; }

    // Builds the tables from the algorithms of `list` and makes this a
    // `ParameterValues` delegate. A later algorithm of an earlier one's name
    // replaces its entries.
    void fill(const kez::ted::data::DspAlgorithmList &list);

    QStringList texts() const override;
    QList<int> values() const override;
    QList<Range> ranges() const override;
    // Reads the algorithm the set holds (its default when the text is empty)
    // and selects parameter `index` of it; the block path is not used.
    void update(kez::ted::data::PsDataContainer *container, kez::dman::sysex::BlockNumber blocks,
                uint index) override;
    bool hasDefaultValue() const override;
    int defaultValue() const override;

    // Item ids of the set's algorithm and of the rotary switch's parameter index.
    virtual int algorithmItemId() const { return 2; }
    virtual int assignParameterIndexItemId() const { return 5; }

private:
    void addAlgorithm(const kez::ted::data::DspAlgorithm &algorithm);
    void addEntries(const Key &key, const kez::ted::data::DspParameter &parameter);
    void removeAlgorithm(const QString &name);

    int m_kind = ParameterValues;
    Key m_currentKey;
    QHash<Key, QStringList> m_textsByKey;
    QHash<Key, QList<int>> m_valuesByKey;
    QHash<Key, QList<Range>> m_rangesByKey; // both ends included
    QHash<Key, int> m_defaultsByKey;
    QHash<QString, QStringList> m_parameterNamesByAlgorithm; // "OFF" first
};

} // namespace kez::ted::gui
