#pragma once

#include "editorwidgetbase.h"

#include <QList>
#include <QPair>

namespace Ui {
class MixerExtUnitWidget;
}

namespace kez::ted::gui {

// The mixer's strip of the analog input: on/off, level, pan, its own DSP-line
// switch (tied to nothing else), sends, noise gate and auto level. GUI thread
// only.
class MixerExtUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit MixerExtUnitWidget(QWidget *parent = nullptr);
    ~MixerExtUnitWidget() override;

    Ui::MixerExtUnitWidget *ui() const { return m_ui; }
    // The nine controls with their items, in the order they are bound.
    QList<QPair<int, EditorPartsMixin *>> boundParts() const;

    void setupParts() override;
    Category psCategory() const override;

private:
    Ui::MixerExtUnitWidget *m_ui;
};

} // namespace kez::ted::gui
