#pragma once

#include "psitemstringtable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kez::ted::gui {

// The value texts of one argument of a multi-function key (the argument's
// index number: 0, 1 or 2), which depend on the key's target. Before each
// conversion the value-text table calls update() with the key's block, so the
// delegate answers for the key being converted. The texts, values and
// defaults of every (target, index number) pair are built once per process
// and never change; a target outside the known ones has no texts, no values
// and default 0. A delegate itself belongs to the GUI thread; the shared
// lookups may be called from any thread.
class PatchMultiFunctionKeyDelegateBase : public data::PsItemStringTable::Delegate
{
public:
    QStringList texts() const override;
    QList<int> values() const override;
    // Reads the key's target; for a Tone key also whether its zone (the first
    // argument) is other than the first, which moves the default tone.
    void update(data::PsDataContainer *container, dman::sysex::BlockNumber blocks, uint index) override;
    bool hasDefaultValue() const override { return true; }
    // The pair's default; a Tone key's tone default is 100 higher for zones 2 to 4.
    int defaultValue() const override;
    virtual int indexNumber() const = 0;

    int target() const { return m_target; }
    bool zoneIsNotFirst() const { return m_zoneIsNotFirst; }
    QString lastZoneText() const { return m_lastZoneText; }

    // The shared tables, by (target, index number); built on first use.
    static QStringList indexTexts(int target, int indexNumber);
    static QList<int> indexValues(int target, int indexNumber);
    static int indexDefault(int target, int indexNumber);

private:
    int m_target = 0;
    bool m_zoneIsNotFirst = false;
    QString m_lastZoneText;
    // Set while update() reads the container, whose default lookups call back.
    bool m_updating = false;
};

// The first argument (item 181).
class PatchMultiFunctionKeyIndex1Delegate : public PatchMultiFunctionKeyDelegateBase
{
public:
    int indexNumber() const override { return 0; }
};

// The second argument (item 182).
class PatchMultiFunctionKeyIndex2Delegate : public PatchMultiFunctionKeyDelegateBase
{
public:
    int indexNumber() const override { return 1; }
};

// The third argument (item 183).
class PatchMultiFunctionKeyIndex3Delegate : public PatchMultiFunctionKeyDelegateBase
{
public:
    int indexNumber() const override { return 2; }
};

} // namespace kez::ted::gui
