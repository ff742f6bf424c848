#pragma once

#include "editorwidgetbase.h"

#include <QList>

namespace kez::ted::gui {

class SynthOscUnitWidget;

// The editor of a synth tone: the six oscillator units, each a window of its
// own that follows the others through the editor's synchroniser while their
// groups are switched on. The value texts of the synth set are installed
// here. GUI thread only.
class SynthEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int OscCount = 6;

    explicit SynthEditorWidget(QWidget *parent = nullptr);
    ~SynthEditorWidget() override;

    Category psCategory() const override;
    void registerItemStrings() override;
    void setupParts() override;

    // The six units in oscillator order, once set up.
    const QList<SynthOscUnitWidget *> &oscUnits() const { return m_oscUnits; }

protected:
    // The unit of one oscillator; variants build their own.
    virtual SynthOscUnitWidget *createOscUnit(int index);

    QList<SynthOscUnitWidget *> m_oscUnits;
};

} // namespace kez::ted::gui
