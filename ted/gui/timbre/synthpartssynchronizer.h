#pragma once

#include "partssynchronizer.h"

namespace kez::ted::gui {

// The synchroniser of the synth editor's six oscillator units. For now every
// linked part follows; the synth page gives it the pairs it must leave out.
class SynthPartsSynchronizer : public PartsSynchronizer
{
    Q_OBJECT
public:
    explicit SynthPartsSynchronizer(data::PsDataContainer *container, QObject *parent = nullptr);

    bool isExcludedFromSync(EditorPartsMixin *changed, EditorPartsMixin *target) override;
};

} // namespace kez::ted::gui
