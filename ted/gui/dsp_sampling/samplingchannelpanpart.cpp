/*
 * Ties the hidden second-channel pan to its dial: its edit is finished when the dial's is, and its
 * earlier value passes through the mixin's takePressedValue().
 */
#include "samplingchannelpanpart.h"

namespace kez::ted::gui {

SamplingChannelPanPart::SamplingChannelPanPart(EditorPartsMixin *dial, QWidget *parent)
    : EditorPartsHidden(parent)
    , m_dial(dial)
{
}

bool SamplingChannelPanPart::hasDefaultAction() const
{
    return false;
}

bool SamplingChannelPanPart::isEditFinished() const
{
    return m_dial->isEditFinished();
}

QString SamplingChannelPanPart::valueBeforeChange() const
{
    return takePressedValue(EditorPartsHidden::valueBeforeChange());
}

} // namespace kez::ted::gui
