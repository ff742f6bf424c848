#pragma once

#include "editorformbase.h"

namespace kez::ted::gui {

// The stand-alone editor window of the Piano sets: the editor frame with
// the piano editor.
class PianoEditor : public EditorFormBase
{
    Q_OBJECT
public:
    explicit PianoEditor(QWidget *parent = nullptr);
};

} // namespace kez::ted::gui
