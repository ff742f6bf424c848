#pragma once

#include "psitemstringtable.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace kez::ted::gui {

// The texts of a tone's timbre number: the names of the sets of the
// category its timbre type names. Each category's list is built once, from
// the preset name list in force when the delegate is made: exactly the
// category's preset count of names (a missing or blank name reads as its
// number, extra lines are dropped; a category without presets keeps its list
// whole), then "<Category>UserData<i>" and "<Category>StoreData<i>" for the
// user and store sets. A text's position is its raw value. update() picks
// the list of the container's timbre type, the first type's when the type
// text names none.
class ToneParameterNameDelegate : public data::PsItemStringTable::Delegate
{
public:
    ToneParameterNameDelegate();

    QStringList texts() const override;
    QList<int> values() const override;
    void update(data::PsDataContainer *container, dman::sysex::BlockNumber blocks, uint index) override;

    int currentCategory() const { return m_currentCategory; }

    // The timbre-number texts of one category, read afresh from its list.
    static QStringList timbreNumberTexts(dman::sysex::PS::Category category);

private:
    int m_currentCategory;
    QHash<int, QStringList> m_textsByCategory;
    QHash<int, QList<int>> m_valuesByCategory;
};

} // namespace kez::ted::gui
