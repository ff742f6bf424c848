#pragma once

#include "editorwidgetbase.h"

#include <QList>

namespace kez::ted::gui {

class PatchEtcMidiUnitWidget;

// The MIDI routing of all sixteen parts: one unit per part as a child editor,
// in two rows of eight (parts 1 to 8 above, 9 to 16 below). GUI thread only.
class PatchEtcMidiUnitContainerWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit PatchEtcMidiUnitContainerWidget(QWidget *parent = nullptr);

    // The units, part 1 first; empty before setupParts().
    const QList<PatchEtcMidiUnitWidget *> &units() const { return m_units; }

    void setupParts() override;
    Category psCategory() const override;

private:
    QList<PatchEtcMidiUnitWidget *> m_units;
};

} // namespace kez::ted::gui
