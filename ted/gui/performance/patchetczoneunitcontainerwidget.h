#pragma once

#include "editorwidgetbase.h"

namespace kez::ted::gui {

// The four zone units of a performance as child editors, zone 1 on top.
// No page places it. GUI thread only.
class PatchEtcZoneUnitContainerWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int ZoneCount = 4;

    explicit PatchEtcZoneUnitContainerWidget(QWidget *parent = nullptr);

    void setupParts() override;
    Category psCategory() const override;
};

} // namespace kez::ted::gui
