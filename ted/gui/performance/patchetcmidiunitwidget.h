#pragma once

#include "editorwidgetbase.h"

#include <QList>
#include <QPair>

namespace Ui {
class PatchEtcMidiUnitWidget;
}

namespace kez::ted::gui {

// The MIDI routing of one part of a performance (block `part`, 0..15): tone
// generator, MIDI and USB output switches and the external send and receive
// channels, which default to the part's own channel. Switching the generator
// output off silences the part on the instrument at once (All Sound Off and
// Reset All Controllers on the part's channel). GUI thread only.
class PatchEtcMidiUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    PatchEtcMidiUnitWidget(int part, QWidget *parent = nullptr);
    ~PatchEtcMidiUnitWidget() override;

    Ui::PatchEtcMidiUnitWidget *ui() const { return m_ui; }
    int part() const { return m_part; }
    // The 5 controls with their items, in the order they are bound.
    QList<QPair<int, EditorPartsMixin *>> boundParts() const;

    void setupParts() override;
    void storePartValue(QWidget *widget, const QString &value) override;
    QString defaultValueOfParts(EditorPartsMixin *part) override;
    Category psCategory() const override;

private:
    // The channel defaults of this part, entered as process-wide overrides.
    void overrideChannelDefaults() const;

    Ui::PatchEtcMidiUnitWidget *m_ui;
    int m_part;
};

} // namespace kez::ted::gui
