#pragma once

#include "editorwidgetbase.h"

namespace Ui {
class PatchZoneMidiOutUnitWidget;
}

namespace kez::ted::gui {

class EditorPartsIlluminatedSwitchButton;

// What one zone of a performance sends over MIDI (block {zone}): the
// "Mixer", "Bank" and "Program" switches packed into one number, and the bank
// MSB, bank LSB and program number. The number holds the mixer in bit 2 and
// in bits 0-1 0 (nothing), 1 (program change) or 2 (bank select and program
// change): a bank select never goes without a program change. GUI thread only.
class PatchZoneMidiOutUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit PatchZoneMidiOutUnitWidget(int zone, QWidget *parent = nullptr);
    ~PatchZoneMidiOutUnitWidget() override;

    int zone() const { return m_zone; }

    void setupParts() override;
    // The bank numbers "0".."127" and the program numbers "1".."128".
    void registerItemStrings() override;
    // Any of the three switches shows all three from the stored number.
    void loadPartValue(EditorPartsMixin *part) override;
    // A switch stores the packed number, its partner switched along.
    void storePartValue(QWidget *widget, const QString &value) override;
    Category psCategory() const override;

private:
    bool isSendSwitch(const QWidget *widget) const;
    void showSendSwitches(int packed);
    void switchPartnerAlong(const QWidget *changed);
    int packedSendSwitches() const;

    Ui::PatchZoneMidiOutUnitWidget *m_ui;
    int m_zone;
};

} // namespace kez::ted::gui
