#pragma once

#include "partssynchronizer.h"

namespace kez::ted::gui {

// The synchroniser of the layer-tone editor's six layers: a linked edit
// reaches the same parameter of every switched-on layer, whatever the
// parameter, the layer's on/off switch and its split included.
class LayerTonePartsSynchronizer : public PartsSynchronizer
{
    Q_OBJECT
public:
    explicit LayerTonePartsSynchronizer(data::PsDataContainer *container, QObject *parent = nullptr);

    bool isExcludedFromSync(EditorPartsMixin *changed, EditorPartsMixin *target) override;
};

} // namespace kez::ted::gui
