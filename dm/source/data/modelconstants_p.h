#pragma once

#include <QString>

// Values shared by the model descriptions.

namespace kez::dman::data {

// Last firmware revision of the open-ended revision ranges.
constexpr unsigned LastRevision = 99999;

// Categories whose areas both models label plainly as "P:1-2" / "U:3-4":
// performances, DSP, step sequences and chains, arpeggios and phrases.
bool hasPlainAreaLabels(int categoryNumber);

// Group-box style sheets; "%1" stands for the selector.
const QString &amberGroupBoxSheet();
const QString &redGroupBoxSheet();

} // namespace kez::dman::data
