#pragma once

#include <QString>

// The instrument numbers all tones of every kind in one sequence. A model's
// table ":/<folder>/ToneArea.txt" lists, per tone kind, the tone numbers of the
// kind's presets and user areas in order; the position of a number in its
// kind's list is the tone's index within the kind. Each folder's table is read
// once and kept for the run; look-ups are safe from any thread.

namespace kez::dman::data {

// Reads the folder's table unless it has been read already.
void loadToneArea(const QString &folder);

// Index of a tone number within its kind; 0 when the table does not list it.
int toneAreaIndex(const QString &folder, int toneNumber);

// Parameter-set category of a tone number's kind; 0 when the table does not list it.
int toneAreaCategory(const QString &folder, int toneNumber);

// Tone number at `position` of the kind's list; -1 outside the list.
int toneAreaNumber(const QString &folder, int category, int position);

} // namespace kez::dman::data
