#pragma once

#include "patcheditorwidget.h"

namespace kez::ted::gui {

// The performance editor of the parameter-edit page's Performance tab: the
// performance page whose part units choose their tone in the data selector
// (PatchPartUnitWidgetForPublish). The tone list's texts are the linear tone
// numbers of the instrument. The "Zone MIDI" page follows the model in use.
// GUI thread only.
class PatchEditorWidgetForPublish : public PatchEditorWidget
{
    Q_OBJECT
public:
    explicit PatchEditorWidgetForPublish(QWidget *parent = nullptr);

    // The performance texts, with the tone number's texts "0" up to the
    // number of tones less one.
    void registerItemStrings() override;
    PatchPartUnitWidget *createPartUnit(int part, QWidget *parent) override;

signals:
    // Part 1's tone number was sent to the instrument.
    void part1ToneSent();

public slots:
    // Shows the "Zone MIDI" page only while the model in use has zone MIDI.
    void changeZoneMidiTabVisibleByKeyboard();
};

} // namespace kez::ted::gui
