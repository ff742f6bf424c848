/*
 * Funnels clicks into request(), the one place that emits requested(), dropping the checked flag.
 */
#include "reloadbutton.h"

namespace kez::dman::gui {

ReloadButton::ReloadButton(QWidget *parent)
    : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, &ReloadButton::request);
}

void ReloadButton::request()
{
    emit requested();
}

} // namespace kez::dman::gui
