#pragma once

#include "pslistfile.h"
#include "pstypes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace kez::ted::data {

class PsDataContainer;

// The one table that turns raw parameter values into the texts the editors
// show and back. Entries are keyed by (category, parameter id) and are shared
// delegates; they are added or replaced, never removed. Conversions never
// fail outward: a failure gives ok == false and an empty text or 0.
class PsItemStringTable
{
public:
    // Inclusive span of raw values (compared as unsigned) that one text stands for.
    using Range = QPair<quint32, quint32>;

    // Knows the selectable texts of one parameter and the raw value of each.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        virtual QStringList texts() const = 0;
        // Raw value of each text; empty when a text's index is its value.
        virtual QList<int> values() const = 0;
        // One span per text; empty when there are none.
        virtual QList<Range> ranges() const;
        // Rebuilds texts and values from other values of `container` before a
        // conversion of the parameter at (blocks, index).
        virtual void update(PsDataContainer *container, kez::dman::sysex::BlockNumber blocks,
                            uint index) = 0;
        virtual bool hasDefaultValue() const;
        virtual int defaultValue() const;
    };

    // Delegate of a plain list of texts, with or without their raw values.
    class NormalDelegate : public Delegate
    {
    public:
        QStringList texts() const override { return m_texts; }
        QList<int> values() const override { return m_values; }
        void update(PsDataContainer *, kez::dman::sysex::BlockNumber, uint) override {}

        virtual void setItems(const QStringList &texts, const QList<int> &values);

    private:
        QStringList m_texts;
        QList<int> m_values;
    };

    using Category = kez::dman::sysex::PS::Category;

    PsItemStringTable() = delete;

    static bool contains(Category category, int id);
    static QStringList texts(Category category, int id);
    static QList<int> values(Category category, int id);
    static QList<Range> ranges(Category category, int id);
    static bool hasDefaultValue(Category category, int id);
    static int defaultValue(Category category, int id);
    static void update(Category category, int id, PsDataContainer *container,
                       const kez::dman::sysex::BlockNumber &blocks, uint index);

    static QString toString(Category category, int id, int value, bool *ok = nullptr);
    // The raw value of a text: that of the first equal text of the entry; a
    // text of decimal digits that no entry holds reads as its number when that
    // lies within the parameter's attribute range (a value the list names
    // nothing for is shown as its number); anything else fails.
    static int fromString(Category category, int id, const QString &text, bool *ok = nullptr);

    // Takes ownership of `delegate` and makes it the key's entry; the entry it
    // replaces is destroyed once nothing else holds it. A null delegate is ignored.
    static void setDelegate(Category category, int id, Delegate *delegate);
    static void setItems(Category category, int id, const QStringList &texts,
                         const QList<int> &values);
    static void setItems(Category category, int id, const QStringList &texts);

    // Texts from the preset name list of `source`; a list that cannot be read
    // gives the one text "/ERROR".
    static void setItemsFromPresetList(Category category, int id, Category source);
    // "<name>.<category name in lower case>" for every line of each list, the
    // values restarting at 0 with each category.
    static void setItemsFromPresetLists(Category category, int id, const QList<Category> &sources);

    // Texts from a value list file named by the settings, or the built-in list
    // when the setting is empty or names the default file and that is missing;
    // "/ERROR" when a file the user named cannot be read.
    static void setLfoWaveItems(Category category, int id);
    static void setTableItems(Category category, int id);
    static void setFilterTableItems(Category category, int id);

    // Name lists whose paths the global settings give; "/ERROR" on any failure.
    static PsListFile presetNameList(Category category);
    static PsListFile userNameList(Category category);
    // Whether the setting names a list file of the user's own: not empty and
    // not the default path. Such a list must be there; without one the
    // program may use a built-in list.
    static bool namesOwnList(const QString &settingsKey);

    // Installs the fixed entries that depend on no file or setting.
    static void initialize();

private:
    static std::shared_ptr<Delegate> delegate(Category category, int id);
    static void setValueListItems(Category category, int id, const QString &settingsKey,
                                  const QString &builtInPath);
};

} // namespace kez::ted::data
