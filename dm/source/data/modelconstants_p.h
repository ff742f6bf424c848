#pragma once

#include <QString>

// Values shared by the model descriptions.

namespace kez::dman::data {

// Last firmware revision of the open-ended revision ranges.
constexpr unsigned LastRevision = 99999;

// Group-box style sheets; "%1" stands for the selector.
const QString &amberGroupBoxSheet();
const QString &redGroupBoxSheet();

} // namespace kez::dman::data
