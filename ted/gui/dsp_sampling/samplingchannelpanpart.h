#pragma once

#include "editorpartshidden.h"
#include "editorpartsslidermixin.h"

namespace kez::ted::gui {

// The pan of a stereo split's other channel, an invisible part beside the
// split's pan dial. The split unit reports it as changing with the dial, so
// that each edit of the dial records, restores and sends both channels'
// pans as one undo step. It follows the dial's drag: while the dial is held
// its edit is unfinished, and the step of a drag starts from the value it
// had at the press. It has no context menu. GUI thread only.
class SamplingChannelPanPart : public EditorPartsHidden, public EditorPartsSliderMixin
{
    Q_OBJECT
public:
    // `dial` is the pan part it moves with; it must outlive this part.
    SamplingChannelPanPart(EditorPartsMixin *dial, QWidget *parent);

    bool hasDefaultAction() const override;
    bool isEditFinished() const override;
    QString valueBeforeChange() const override;

private:
    EditorPartsMixin *m_dial;
};

} // namespace kez::ted::gui
