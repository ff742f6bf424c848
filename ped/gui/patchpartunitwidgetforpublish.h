#pragma once

#include "patchpartunitwidget.h"

namespace kez::ted::gui {

class PartToneSelection;

// A part unit of the parameter-edit page's performance editor: the part's tone
// is chosen with a button that shows the tone's area label and name and opens
// the data selector, in place of the list of tone numbers. The unit reports
// every change of its part's values (part1234Changed) and the sending of part
// 1's tone (part1ToneSent), which the page uses to keep its other tabs in step.
// Part 1's tone set from outside (setPart1ToneAreaWithoutSend, inherited)
// moves the button too. GUI thread only.
class PatchPartUnitWidgetForPublish : public PatchPartUnitWidget
{
    Q_OBJECT
public:
    // `patchEditor` is the performance editor; the tone button appears only
    // when it is the publish editor. `parent` is the Qt parent, the editor
    // itself when null.
    PatchPartUnitWidgetForPublish(int part, QWidget *patchEditor, QWidget *parent = nullptr);

    void setupParts() override;
    void loadPartValue(EditorPartsMixin *part) override;

signals:
    // Part 1's tone number was sent to the instrument (unit of part 1 only).
    void part1ToneSent();

private slots:
    void onToneSelectClick();
    // The tone area chosen in the data selector; the name is not used.
    void onSelectTone(bool isPreset, kez::dman::sysex::PS::Category category, int number, const QString &name);
    // The button shows the tone a text of the tone list names.
    void onToneComboBoxIndexChanged(const QString &text);
    void onSentPsData(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
                      uint index);
    void onChangedPsData(kez::dman::sysex::PS::Category category, uint id, kez::dman::sysex::BlockNumber blocks,
                         uint index);

private:
    PartToneSelection toneSelection();
    void setUpToneButton();
    void connectToneButton();
};

} // namespace kez::ted::gui
