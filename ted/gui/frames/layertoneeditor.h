#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the LayerTone sets: the editor frame with
// the layer-tone editor.
class LayerToneEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit LayerToneEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
