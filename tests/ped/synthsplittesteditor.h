#pragma once

// A small Synth editor for the UI-number tests: one wave selector (a lookup
// box) bound to SYNTH_OSC_SPLIT_UI_NUMBER of block {oscillator}, with the
// synth oscillators' value-text delegate installed; it shows the selector
// through reloadSplitUiNumber, converting split numbers by the reverse list
// unless a test gives a converter of its own.

#include "editortesthost.h"
#include "editorwidgetbase.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "pslookupcombobox.h"
#include "publishresourcelists.h"
#include "splituinumberreload.h"
#include "synthoscsplituinumberdelegate.h"
#include "variantconverter.h"

#include <functional>

namespace publishtest {

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsDataContainer;
using kez::ted::data::PsItemStringTable;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::PsLookupComboBox;

constexpr uint SynthSplitItem = 2;
constexpr uint SynthUiItem = 3;

// Split number to UI number through a function.
class SplitToUiConverter : public kez::VariantConverter
{
public:
    using Function = std::function<int(int)>;
    explicit SplitToUiConverter(Function function)
        : m_function(std::move(function))
    {
    }
    QVariant convert(const QVariant &value) const override { return m_function(value.toInt()); }

private:
    Function m_function;
};

inline int reverseListUiNumber(int split)
{
    return kez::ted::gui::loadSynthOscSplitLists().splitToUiNumber.value(split, -1);
}

class SynthSplitTestEditor : public kez::ted::gui::EditorWidgetBase
{
public:
    explicit SynthSplitTestEditor(int oscillator, SplitToUiConverter::Function convert = &reverseListUiNumber)
        : m_oscillator(oscillator)
        , m_converter(std::move(convert))
        , selector(new PsLookupComboBox(this))
    {
    }
    Category psCategory() const override { return PS::Synth; }
    void registerItemStrings() override
    {
        PsItemStringTable::setDelegate(PS::Synth, int(SynthUiItem), new kez::ted::gui::SynthOscSplitUiNumberDelegate);
    }
    void setupParts() override
    {
        // The part's texts are those of its oscillator.
        PsItemStringTable::update(PS::Synth, int(SynthUiItem), psDataContainer(), blocks(), 0);
        registerParts(selector, SynthUiItem, blocks(), 0);
    }
    void loadPartValue(EditorPartsMixin *part) override
    {
        if (part != selector) {
            EditorWidgetBase::loadPartValue(part);
            return;
        }
        kez::ted::gui::reloadSplitUiNumber(valueTextOfParts(part), *psDataContainer(), selector, m_oscillator,
                                           SynthSplitItem, SynthUiItem, m_converter);
    }
    QVector<ushort> blocks() const { return {ushort(m_oscillator)}; }

private:
    int m_oscillator;
    SplitToUiConverter m_converter;

public:
    PsLookupComboBox *selector;
};

// The editor driven as a frame over a Synth set holding the given values.
struct SynthSplitHost
{
    PsDataContainer container{PS::Synth};
    std::unique_ptr<SynthSplitTestEditor> editor;

    SynthSplitHost(int oscillator, const PsDataContainer::ValueMap &values,
                   SplitToUiConverter::Function convert = &reverseListUiNumber)
        : editor(std::make_unique<SynthSplitTestEditor>(oscillator, std::move(convert)))
    {
        tedtest::driveAsFrame(*editor, container);
        container.setValues(values);
    }
    QString storedUi() const { return container.valueText(int(SynthUiItem), editor->blocks(), 0); }
};

inline QString synthKey(uint item, int oscillator)
{
    return PsDataContainer::makeKey(PS::Synth, int(item), {ushort(oscillator)}, 0);
}

} // namespace publishtest
