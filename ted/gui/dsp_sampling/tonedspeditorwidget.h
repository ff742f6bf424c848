#pragma once

#include "dspeditorwidget.h"

namespace kez::ted::gui {

// The DSP editor of a tone set's DSP block: the same editor over the tone
// set's DSP items. It lives in the tone editor as a detached child editor,
// a window of its own.
class ToneDspEditorWidget : public DspEditorWidget
{
public:
    explicit ToneDspEditorWidget(QWidget *parent = nullptr);

    Category psCategory() const override;
    DspParameterDelegate *createParameterDelegate() const override;
    uint nameItemId() const override { return 9; }
    uint revSendItemId() const override { return 10; }
    uint rotarySwOnOffItemId() const override { return 13; }
    uint assignParameterIndexItemId() const override { return 14; }
    uint assignOnValueItemId() const override { return 15; }
    uint assignOffValueItemId() const override { return 16; }
    uint algorithmItemId() const override { return 11; }
    uint parameter7ItemId() const override { return 12; }
    // The tone editor shows all of the twin: only its children are told.
    void hideForParameterEditor() override;
};

} // namespace kez::ted::gui
