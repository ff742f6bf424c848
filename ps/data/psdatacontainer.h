#pragma once

#include "psparameterattrib.h"
#include "psparameterpath.h"
#include "pstypes.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVarLengthArray>

namespace kez::ted::comm {
class KeyboardCommunicatorTed;
}

namespace kez::ted::data {

// One parameter set in memory: the value text of each parameter path. A write
// stores the text, may send it to the instrument at once, announces the change
// and repeats itself on the linked containers. A value that is not stored reads
// as the parameter's default. Two counters and a flag gate a write:
// - writeBlock > 0: this container stores nothing (it starts at 1);
// - sendBlock < 0: stored values are announced but not sent;
// - suppressed: stored values are neither sent nor announced.
// GUI thread only.
class PsDataContainer : public QObject
{
    Q_OBJECT
public:
    using Category = kez::dman::sysex::PS::Category;
    using MemType = kez::dman::sysex::PS::MemType;
    using BlockNumber = kez::dman::sysex::BlockNumber;
    using ValueMap = QMap<QString, QString>;
    using Entry = QPair<QString, QString>;

    explicit PsDataContainer(Category category, QObject *parent = nullptr);
    ~PsDataContainer() override;

    // Counters and flags.
    void incrementWriteBlock();
    void decrementWriteBlock();
    void incrementSendBlock();
    void decrementSendBlock();
    int writeBlock() const { return m_writeBlock; }
    int sendBlock() const { return m_sendBlock; }
    // Also sets the flag of each linked container (not of theirs).
    void setSuppressed(bool on);
    bool isSuppressed() const { return m_suppressed; }
    void setMemTypeAndNumber(MemType memType, int number);
    // A change step: the writes of one paste, undo or redo, which watchers
    // of many paths may answer once, at its end. Steps nest; the end of the
    // outermost emits changeStepEnded().
    void beginChangeStep() { ++m_changeStep; }
    void endChangeStep();
    bool isInChangeStep() const { return m_changeStep > 0; }

    // Plain fields; replacing the maps or the links emits nothing.
    Category category() const { return m_category; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    MemType memType() const { return m_memType; }
    int number() const { return m_number; }
    const QList<PsDataContainer *> &linked() const { return m_linked; }
    void setLinked(const QList<PsDataContainer *> &linked) { m_linked = linked; }
    void addLinked(PsDataContainer *container) { m_linked.append(container); }
    void clearLinked() { m_linked.clear(); }
    const ValueMap &values() const { return m_values; }
    void setValues(const ValueMap &values) { m_values = values; }
    const ValueMap &reference() const { return m_reference; }
    void setReference(const ValueMap &reference) { m_reference = reference; }

    // Parameter paths of this container's category.
    QString key(int id, const BlockNumber &blocks, uint index) const;
    void parseKey(const QString &key, int *id, BlockNumber *blocks, uint *index) const;
    void parseKey(const QString &key, PsKeyParts *parts) const;
    int parameterIdOfKey(const QString &key) const;
    // True when the name of `key` is one of the category's; fills `parts` either way.
    bool namesParameter(const QString &key, PsKeyParts *parts) const;
    static QString blockNumberToString(const BlockNumber &blocks);
    static QString makeKey(Category category, int id, const BlockNumber &blocks, uint index);

    // Reading; nothing is stored by a read.
    bool contains(const QString &key) const { return m_values.contains(key); }
    bool contains(int id, const BlockNumber &blocks, uint index) const;
    QString valueText(const QString &key) const;
    QString valueText(int id, const BlockNumber &blocks, uint index) const;
    // valueText(key) for a path already taken apart into `parts`.
    QString valueText(const QString &key, const PsKeyParts &parts) const;
    int value(const QString &key) const;
    int value(int id, const BlockNumber &blocks, uint index) const;
    // The stored (or default) text as an unsigned decimal; 0 when it is none.
    uint valueTextAsUInt(int id, const BlockNumber &blocks, uint index) const;
    int defaultValue(const QString &key) const;
    int defaultValue(const QString &key, const PsKeyParts &parts) const;
    QString defaultText(const QString &key) const;
    // Stored (path, text) pairs, in path order, whose path `pattern` matches anywhere.
    QList<Entry> entries(const QString &pattern) const;
    // "Patch<User>(5: Bright)".
    QString description() const;

    // Conversions between raw values and display texts; they never fail.
    QString valueToText(Category category, int id, int value, const BlockNumber &blocks, uint index) const;
    QString valueToText(Category category, const QString &key, int value) const;
    int textToValue(const QString &text, int id, const BlockNumber &blocks, uint index) const;
    int textToValue(const QString &text, const QString &key) const;

    // Writing. The path forms store a path whose name the category lacks as it
    // stands, without sending or announcing it.
    void setValueText(const QString &text, int id, const BlockNumber &blocks, uint index, bool send);
    // The same for a path already taken apart; `path` is key(parts.id, parts.blocks, parts.index).
    void setValueText(const QString &text, const PsKeyParts &parts, const QString &path, bool send);
    void setValueText(const QString &key, const QString &text);
    void setValue(int value, int id, const BlockNumber &blocks, uint index, bool send);
    void setValue(int value, const QString &key);
    void notifyChanged(int id, const BlockNumber &blocks, uint index);
    // Drops the path's text here and in the linked containers (under the
    // write block as a write is); nothing is sent or announced. Undoing a
    // write to a path the set did not hold takes the path away again.
    void removeValueText(const QString &key);

    // Sending and reading single values; no counter or flag applies to a send.
    void sendValueText(const QString &text, int id, const BlockNumber &blocks, uint index);
    void sendValueText(const QString &key, const QString &text);
    void resendValue(int id, const BlockNumber &blocks, uint index);
    void resendValue(const QString &key);
    // Reads one value from the given memory and stores it without sending it.
    // Blocks until the read ends; false (and nothing stored) when no value came.
    bool fetchValue(int id, int memType, int number, const BlockNumber &blocks, uint index);
    bool fetchValue(const QString &key, int memType, int number);
    static kez::ted::comm::KeyboardCommunicatorTed *communicator();

    // Whole-set operations.
    void clear(bool notify);
    void revert(bool notify);
    void copyValuesFrom(const PsDataContainer &other);
    void setEntries(const QList<Entry> &entries);
    void setAllValues(const ValueMap &map);

    // Attribute records that replace the category's record for one path, in
    // every container. The pointer stays valid until the table next changes.
    static const PsParameterAttrib *attribOverride(const QString &key);
    static void setAttribOverride(const QString &key, const PsParameterAttrib &attrib);

    // Text file: one "path<TAB>text" line per stored value, in path order.
    // Throws QFile::WriteError; a failed save leaves the previous file as it was.
    void saveToFile(const QString &path) const;
    // Replaces the values with the file's lines that hold exactly one TAB,
    // without sending or announcing them, sets name, memory type and number and
    // emits loaded(); this container and its linked ones are suppressed while it
    // runs. Throws QFile::ReadError (and changes nothing) when the file cannot be read.
    void loadFromFile(const QString &path, const QString &name, MemType memType, int number);
    // "<base>.<category name in lower case>".
    static QString fileName(Category category, const QString &base);
    // The file's values become the reference copy (empty when it cannot be read).
    void loadReferenceFromFile(const QString &path);

Q_SIGNALS:
    void loaded();
    void changeStepEnded();
    void sent(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
              uint index);
    void changed();
    void changed(const QString &name);
    void changed(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
                 uint index);
    void changed(kez::ted::data::PsDataContainer *container, const QString &key);

private:
    friend class PsSuppressionScope;

    // Containers a write has already reached, so that linked cycles end.
    using Visited = QVarLengthArray<const PsDataContainer *, 4>;

    void write(const QString &text, int id, const BlockNumber &blocks, uint index, bool send,
               const QString &path, Visited &visited);
    void store(const QString &text, int id, const BlockNumber &blocks, uint index, bool send,
               const QString &path);
    void announceChange(int id, const BlockNumber &blocks, uint index, const QString &path);
    void writeUnnamed(const QString &key, const QString &text, Visited &visited);
    void remove(const QString &key, Visited &visited);
    // The value-text delegates take the container they read as a plain pointer.
    PsDataContainer *self() const { return const_cast<PsDataContainer *>(this); }

    Category m_category;
    ValueMap m_values;
    bool m_suppressed = false;
    QString m_name;
    MemType m_memType = kez::dman::sysex::PS::User;
    int m_number = 0;
    QList<PsDataContainer *> m_linked;
    int m_writeBlock = 1;
    int m_sendBlock = 0;
    int m_changeStep = 0;
    ValueMap m_reference;
};

} // namespace kez::ted::data
