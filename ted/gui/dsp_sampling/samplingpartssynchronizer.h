#pragma once

#include "partssynchronizer.h"

namespace kez::ted::gui {

// The synchroniser of the user-sampling editor's five split units: a value
// edited in one switched-on split reaches the same item of every other
// switched-on split, with no pair of parts left out.
class SamplingPartsSynchronizer : public PartsSynchronizer
{
    Q_OBJECT
public:
    explicit SamplingPartsSynchronizer(data::PsDataContainer *container, QObject *parent = nullptr);

    bool isExcludedFromSync(EditorPartsMixin *changed, EditorPartsMixin *target) override;
};

} // namespace kez::ted::gui
