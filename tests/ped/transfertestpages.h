#pragma once

// Pages of small test editors for the parameter-edit page's tabs, and the
// data the loopback instrument holds in its current areas for them.
//
// A ParamTestEditor edits a few parameters of the category of the case's
// choice through number parts; the pages are built as the page's tabs build
// theirs (prepareEditor(), setCategory(), addPage()).

#include "areaswitchinfo.h"
#include "editorwidgetbase.h"
#include "parametereditorpage.h"
#include "parametereditorwidget.h"
#include "patchtesteditor.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "pstypes.h"
#include "virtualinstrument.h"

#include <QList>
#include <QMap>
#include <QVBoxLayout>
#include <QVector>

namespace transfertest {

namespace PS = kez::dman::sysex::PS;
using kez::ped::gui::ParameterEditorPage;
using kez::ped::gui::ParameterEditorWidget;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorWidgetBase;

// One edited parameter: its id and block path (element 0).
struct ParamSpot
{
    int id;
    QVector<ushort> blocks;
};

// Parameters the pages edit.
inline const ParamSpot SynthPortamento{5, {0}};   // SYNTH_OSC_PORTAMENTO_TIME of oscillator 1
inline const ParamSpot SynthOscOnOff{0, {4}};     // SYNTH_OSC_ONOFF of oscillator 5
inline const ParamSpot ToneLevel{8, {}};          // TONE_LEVEL
inline const ParamSpot ToneReverbSend{1, {}};     // TONE_SYS_FX_SEND_REV_SEND
inline const ParamSpot PatchDspSetup{131, {}};    // PATCH_SG_DSP_SETUP_NUMBER
inline const ParamSpot PatchVolume{108, {0}};     // PATCH_SG_PART_VOLUME of part 1
inline const ParamSpot DspReverbSend{1, {}};      // DSP_DSP_REV_SEND

inline QString keyOf(PS::Category category, const ParamSpot &spot)
{
    return PsDataContainer::makeKey(category, spot.id, spot.blocks, 0);
}

// An editor of the parameters `spots` of `category`, one number part each.
class ParamTestEditor : public tedtest::PatchTestEditor
{
    Q_OBJECT
public:
    ParamTestEditor(PS::Category category, const QList<ParamSpot> &spots, bool excludedFromBulkSend = false)
        : m_category(category)
        , m_spots(spots)
        , m_excluded(excludedFromBulkSend)
    {
        for (int i = 0; i < spots.size(); ++i)
            m_numbers.append(addPart<tedtest::NumberPart>());
    }
    Category psCategory() const override { return m_category; }
    bool isExcludedFromBulkSend() const override { return m_excluded; }
    void setupParts() override
    {
        for (int i = 0; i < m_spots.size(); ++i)
            registerParts(m_numbers.at(i), uint(m_spots.at(i).id), m_spots.at(i).blocks, 0);
    }
    tedtest::NumberPart *number(int i) const { return m_numbers.at(i); }
    int storedValue(int i) const
    {
        return psDataContainer()->value(m_spots.at(i).id, m_spots.at(i).blocks, 0);
    }

private:
    PS::Category m_category;
    QList<ParamSpot> m_spots;
    bool m_excluded;
    QList<tedtest::NumberPart *> m_numbers;
};

// A page of the editors, prepared by the tab, added to it and showing
// their values.
inline ParameterEditorPage *addTestPage(ParameterEditorWidget *tab, PS::Category category,
                                        kez::dman::data::AreaSwitchInfo *switchInfo,
                                        const QList<EditorWidgetBase *> &editors)
{
    auto *page = new ParameterEditorPage;
    auto *layout = new QVBoxLayout(page);
    for (EditorWidgetBase *editor : editors) {
        editor->setParent(page);
        layout->addWidget(editor);
        tab->prepareEditor(editor);
        page->appendEditor(editor);
    }
    page->setCategory(category, switchInfo);
    tab->addPage(page);
    for (EditorWidgetBase *editor : editors)
        editor->loadAllPartValues();
    return page;
}

inline ParamTestEditor *editorOf(ParameterEditorPage *page, int index)
{
    return static_cast<ParamTestEditor *>(page->editors().at(index));
}

// The packed set of `category` with the given values and defaults elsewhere.
inline QByteArray blobOf(PS::Category category, const QMap<QString, int> &values)
{
    PsDataContainer set(category);
    PsDataContainer::ValueMap texts;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        texts.insert(it.key(), QString::number(it.value()));
    set.setValues(texts);
    return kez::ted::data::encodePsDataContainer(set);
}

// One value of the set the instrument holds in an area; -1 without the area.
inline int areaValue(const qztest::VirtualInstrument &instrument, PS::Category category, int memType, int number,
                     const ParamSpot &spot)
{
    if (!instrument.hasArea(category, memType, number))
        return -1;
    PsDataContainer set(category);
    set.decrementWriteBlock();
    kez::ted::data::decodePsBlobInto(set, instrument.area(category, memType, number).data);
    return set.value(spot.id, spot.blocks, 0);
}

} // namespace transfertest
