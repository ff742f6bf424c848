#pragma once

class QObject;
class QStyle;

namespace kez::dman::gui {

// A new Fusion style object that `owner` deletes. Give it to widgets that
// `owner` outlives (the owner itself, its children).
QStyle *newOwnedFusionStyle(QObject *owner);

} // namespace kez::dman::gui
