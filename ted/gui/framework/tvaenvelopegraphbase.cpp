/*
 * Only passes the parent on; drawing is left to derived classes.
 */
#include "tvaenvelopegraphbase.h"

namespace kez::ted::gui {

TvaEnvelopeGraphBase::TvaEnvelopeGraphBase(QWidget *parent)
    : QWidget(parent)
{
}

} // namespace kez::ted::gui
