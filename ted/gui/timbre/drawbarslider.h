#pragma once

#include "editorpartsslider.h"

namespace kez::ted::gui {

// A drawbar of the organ page: an editor-part slider with a class of its own,
// so that style sheets and lookups can tell drawbars from other sliders.
class DrawbarSlider : public EditorPartsSlider
{
    Q_OBJECT
public:
    using EditorPartsSlider::EditorPartsSlider;
};

} // namespace kez::ted::gui
