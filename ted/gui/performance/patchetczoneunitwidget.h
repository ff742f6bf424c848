#pragma once

#include "editorwidgetbase.h"

namespace Ui {
class PatchEtcZoneUnitWidget;
}

namespace kez::ted::gui {

class EditorPartsDial2;

// The settings of one keyboard zone of a performance (block {zone}): enable,
// key range, bend range, octave shift, transpose and the controller enables.
// The zone switches default to on for the first zone and off for the others.
// The key range keeps low <= high: a low key turned above the high key takes
// the high key's value and the other way round, as one step. The key range is
// stored as note names and read from note names or numbers. GUI thread only.
class PatchEtcZoneUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit PatchEtcZoneUnitWidget(int zone, QWidget *parent = nullptr);
    ~PatchEtcZoneUnitWidget() override;

    int zone() const { return m_zone; }

    void setupParts() override;
    Category psCategory() const override;
    QString defaultValueOfParts(EditorPartsMixin *part) override;
    void loadPartValue(EditorPartsMixin *part) override;

protected:
    // A key-range edit that crosses the other key is not taken: the dial is
    // moved onto the other key instead, and that move is stored as the edit.
    bool setPsDataValueFromParts(QWidget *widget, const QString &value) override;

private:
    bool isKeyRangeDial(const EditorPartsMixin *part) const;
    bool isZoneSwitch(const EditorPartsMixin *part) const;
    // The dial's number for a stored key text: its note's number, or the
    // text itself (a number, or anything else for the dial's default).
    QString keyNumberText(EditorPartsMixin *part, const QString &text) const;

    Ui::PatchEtcZoneUnitWidget *m_ui;
    int m_zone;
};

} // namespace kez::ted::gui
