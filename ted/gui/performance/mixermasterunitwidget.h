#pragma once

#include "editorwidgetbase.h"

#include <QList>
#include <QPair>

namespace Ui {
class MixerMasterUnitWidget;
}

namespace kez::ted::gui {

// The mixer's master strip: master volume and pan. GUI thread only.
class MixerMasterUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit MixerMasterUnitWidget(QWidget *parent = nullptr);
    ~MixerMasterUnitWidget() override;

    Ui::MixerMasterUnitWidget *ui() const { return m_ui; }
    // The two controls with their items, in the order they are bound.
    QList<QPair<int, EditorPartsMixin *>> boundParts() const;

    void setupParts() override;
    Category psCategory() const override;

private:
    Ui::MixerMasterUnitWidget *m_ui;
};

} // namespace kez::ted::gui
