/*
 * Supplies the texts, raw values and defaults for the three index items of a multi-function key,
 * whose meaning depends on the key's target. One set of tables, keyed by target and index number,
 * serves every delegate. A delegate first takes the current target from the container in update();
 * texts(), values() and defaultValue() then answer for that remembered target, so they are only as
 * current as the last update. For Tone keys update() also remembers whether the zone is other than
 * the first, which moves the default tone.
 */
#include "patchmultifunctionkeydelegate.h"

#include "multifunctionkeytarget.h"
#include "notenames.h"
#include "patchitemids.h"
#include "performanceitemstrings.h"
#include "psdatacontainer.h"

#include <QHash>
#include <QPair>
#include <QScopedValueRollback>

namespace kez::ted::gui {

namespace {

constexpr int kMfkIndexCount = 3;
// A Tone key on zone 2 to 4 defaults to the hundredth preset tone further on.
constexpr int kMfkOtherZoneToneOffset = 100;

using MfkTableKey = QPair<int, int>; // target, index number

// The texts, raw values and defaults of every (target, index number) pair.
struct MfkTables
{
    QHash<MfkTableKey, QStringList> indexTexts;
    // When filled, it runs parallel to indexTexts: entry i is the raw value of text i.
    QHash<MfkTableKey, QList<int>> indexValues; // empty: a text's value is its position
    QHash<MfkTableKey, int> indexDefaults;

    // Inserting replaces an earlier entry for the same pair, which lets the real tables overwrite
    // the blank ones.
    void put(int target, int index, const QStringList &texts, int defaultValue, const QList<int> &values = {})
    {
        indexTexts.insert({target, index}, texts);
        indexValues.insert({target, index}, values);
        indexDefaults.insert({target, index}, defaultValue);
    }
};

// Both ends are included: 27 to 255 gives 229 values.
QList<int> mfkRange(int first, int last)
{
    QList<int> values;
    values.reserve(last - first + 1);
    for (int value = first; value <= last; ++value)
        values.append(value);
    return values;
}

// "P:0-0" .. "P:9-9" or "U:0-0" .. "U:9-9": bank digit, then number digit.
QStringList mfkPhraseBank(QChar mark)
{
    QStringList texts;
    // n = 42 gives "P:4-2" for the mark P.
    for (int n = 0; n < 100; ++n)
        texts.append(QStringLiteral("%1:%2-%3").arg(mark).arg(n / 10).arg(n % 10));
    return texts;
}

// Preset tones, the first 200 user tones and the ten tones from user 300;
// a user tone's value is 522 plus its number.
void putMfkToneList(MfkTables &tables)
{
    // The steps "+" and "-" take 0 and 1, so P:000 is 2 and P:519 is 521, directly followed by
    // U:000 at 522. U:300 sits at position 722 but has value 822, because users 200 to 299 are
    // skipped; without explicit values it would be stored as the wrong tone.
    constexpr int firstPresetValue = 2;
    constexpr int firstUserValue = 522;
    QStringList texts{QStringLiteral("+"), QStringLiteral("-")};
    QList<int> values{0, 1};
    texts += formattedNumberTexts(0, 519, "P:%03d");
    values += mfkRange(firstPresetValue, firstPresetValue + 519);
    texts += formattedNumberTexts(0, 199, "U:%03d");
    values += mfkRange(firstUserValue, firstUserValue + 199);
    texts += formattedNumberTexts(300, 309, "U:%03d");
    values += mfkRange(firstUserValue + 300, firstUserValue + 309);
    tables.put(MultiFunctionKeyTone, 1, texts, firstPresetValue, values);
}

MfkTables buildMultiFunctionKeyTables()
{
    MfkTables tables;
    // Gives every pair a blank entry first, so a target that does not use an index has no texts
    // and default 0.
    for (int target = 0; target < MultiFunctionKeyTargetCount; ++target) {
        for (int index = 0; index < kMfkIndexCount; ++index)
            tables.put(target, index, {}, 0);
    }

    const QStringList phrases = mfkPhraseBank(QLatin1Char('P')) + mfkPhraseBank(QLatin1Char('U'));
    const QStringList userPhrases = mfkPhraseBank(QLatin1Char('U'));
    // Position 127 of this list is shift 0, hence noShift.
    const QStringList shifts = formattedNumberTexts(-127, 127, "%d");
    const QStringList parts = formattedNumberTexts(1, 16, "%02d");
    const QStringList notes = data::noteNames();
    const QStringList bytes = formattedNumberTexts(0, 127, "%03d");
    const QStringList controllers = formattedNumberTexts(0, 119, "%03d");
    const QString keyOn = QStringLiteral("KeyOn");
    const QStringList velocities = QStringList{keyOn} + formattedNumberTexts(1, 127, "%03d");
    const QStringList stepButtons{QStringLiteral("+"), QStringLiteral("-")};
    constexpr int middleC = 60;
    constexpr int noShift = 127;

    tables.put(MultiFunctionKeyPhrase1, 0, {QStringLiteral("1"), QStringLiteral("5")}, 0);
    tables.put(MultiFunctionKeyPhrase1, 1, phrases, 0);
    tables.put(MultiFunctionKeyPhrase1, 2, shifts, noShift);
    tables.put(MultiFunctionKeyPhrase2, 0, {QStringLiteral("1"), QStringLiteral("6")}, 0);
    tables.put(MultiFunctionKeyPhrase2, 1, phrases, 0);
    tables.put(MultiFunctionKeyPhrase2, 2, shifts, noShift);

    // The values start at 27 so that tempo 30, at position 3 after the three words, keeps the raw
    // value 30. The default 120 is thus a raw value and also the tempo shown.
    tables.put(MultiFunctionKeyTempo, 0,
               QStringList{QStringLiteral("TAP"), QStringLiteral("+"), QStringLiteral("-")} + formattedNumberTexts(30, 255, "%d"),
               120, mfkRange(27, 255));

    tables.put(MultiFunctionKeyTone, 0, formattedNumberTexts(1, 4, "%d"), 0);
    putMfkToneList(tables);

    // Default 2 skips the two step buttons and lands on the first phrase, "P:0-0"; the chain below
    // lands on "U:0-0" the same way.
    tables.put(MultiFunctionKeyStepSeq, 0, stepButtons + phrases, 2);
    tables.put(MultiFunctionKeyStepSeq, 2, QStringList{QStringLiteral("Stay")} + formattedNumberTexts(1, 8, "%d"), 0);
    tables.put(MultiFunctionKeyChain, 0, stepButtons + userPhrases, 2);
    // Four words come before the phrases here, and default 3 is "ton".
    tables.put(MultiFunctionKeyDsp, 0,
               QStringList{QStringLiteral("Off"), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("ton")} + phrases,
               3);

    // Relies on the enum order: every target from MultiFunctionKeyDspLine on has a part in its
    // first index. A target placed after it that needs something else there must be put after this
    // loop.
    for (int target = MultiFunctionKeyDspLine; target < MultiFunctionKeyTargetCount; ++target)
        tables.put(target, 0, parts, 0);
    tables.put(MultiFunctionKeyNote, 1, notes, middleC);
    // "KeyOn" takes position 0, which the velocity list leaves free, so velocity 64 is also value
    // 64.
    tables.put(MultiFunctionKeyNote, 2, velocities, 0);
    tables.put(MultiFunctionKeyControlChange, 1, controllers, 0);
    // The bytes start at 0, so "KeyOn" shifts them by one: byte 64 is value 65.
    tables.put(MultiFunctionKeyControlChange, 2, QStringList{keyOn} + bytes, 0);
    tables.put(MultiFunctionKeyProgramChange, 1, bytes, 0);
    tables.put(MultiFunctionKeyProgramChange, 2, bytes, 0);
    tables.put(MultiFunctionKeyChannelPressure, 1, velocities, 0);
    // Position 257 is 0, shown "000"; -1 is "-01".
    tables.put(MultiFunctionKeyPitchBend, 1, QStringList{keyOn} + formattedNumberTexts(-256, 255, "%03d"), 257);
    tables.put(MultiFunctionKeyPolyPressure, 1, notes, middleC);
    tables.put(MultiFunctionKeyPolyPressure, 2, velocities, 0);
    return tables;
}

// Built by the first caller of any thread; complete before anyone reads it.
const MfkTables &mfkTables()
{
    static const MfkTables tables = buildMultiFunctionKeyTables();
    return tables;
}

} // namespace

QStringList PatchMultiFunctionKeyDelegateBase::indexTexts(int target, int indexNumber)
{
    // An unknown pair gives an empty list, not an error.
    return mfkTables().indexTexts.value({target, indexNumber});
}

QList<int> PatchMultiFunctionKeyDelegateBase::indexValues(int target, int indexNumber)
{
    return mfkTables().indexValues.value({target, indexNumber});
}

int PatchMultiFunctionKeyDelegateBase::indexDefault(int target, int indexNumber)
{
    return mfkTables().indexDefaults.value({target, indexNumber}, 0);
}

QStringList PatchMultiFunctionKeyDelegateBase::texts() const
{
    return indexTexts(m_target, indexNumber());
}

QList<int> PatchMultiFunctionKeyDelegateBase::values() const
{
    return indexValues(m_target, indexNumber());
}

int PatchMultiFunctionKeyDelegateBase::defaultValue() const
{
    const int value = indexDefault(m_target, indexNumber());
    // Zone 1 defaults to value 2, "P:000"; zones 2 to 4 to 102, "P:100". The flag is set for Tone
    // targets only, so other defaults stay as they are in the table.
    return indexNumber() == 1 && m_zoneIsNotFirst ? value + kMfkOtherZoneToneOffset : value;
}

// The container's own lookups of a default call back into the delegates;
// a call that arrives while this one reads is answered with the state so far.
void PatchMultiFunctionKeyDelegateBase::update(data::PsDataContainer *container, dman::sysex::BlockNumber blocks,
                                               uint index)
{
    if (m_updating)
        return;
    // The rollback clears the flag on each of the returns below.
    const QScopedValueRollback<bool> updating(m_updating, true);
    const int previousTarget = m_target;
    // Stored before the zone is read, so a nested lookup during that read already sees the new
    // target. Without a container the target falls back to 0.
    m_target = container ? container->value(PatchItem::MultiFunctionKeyTarget, blocks, index) : 0;
    if (m_target != MultiFunctionKeyTone) {
        m_zoneIsNotFirst = false;
        return;
    }
    const QString zone = container->valueText(PatchItem::MultiFunctionKeyIndex1, blocks, index);
    // The same zone text is skipped only if the key was a Tone key before as well. Coming from
    // another target, the flag was cleared and has to be worked out again, even though the
    // remembered text still matches.
    if (m_target == previousTarget && zone == m_lastZoneText)
        return;
    m_lastZoneText = zone;
    const QString zoneKey = container->key(PatchItem::MultiFunctionKeyIndex1, blocks, index);
    // Zone texts "1" to "4" have the values 0 to 3, so "1" gives false and "3", with value 2,
    // gives true.
    m_zoneIsNotFirst = container->textToValue(zone, zoneKey) != 0;
}

} // namespace kez::ted::gui
