#pragma once

#include <QPair>
#include <QString>

namespace kez::ted::gui {

// (area label, name) of a tone given by its linear tone number, as the mixer
// strips and the performance editor show it: a preset's name from the preset
// list, a user tone's read from the instrument. Two empty texts, and nothing
// read, for a number that decodes to no timbre.
QPair<QString, QString> toneAreaLabelAndName(int toneNumber);

} // namespace kez::ted::gui
