#pragma once

#include "dspalgorithmlist.h"

#include <QString>

namespace kez::ted::data {

// The algorithm lists read so far, by list path, so that the editors offering
// the same list parse its files once. A list is read again when its list file
// or one of its parameter files no longer holds the bytes it was read from
// (or appeared, or went away).
class DspAlgorithmListCache
{
public:
    // What DspAlgorithmList::load(listPath) would give now.
    static DspAlgorithmList load(const QString &listPath);
};

} // namespace kez::ted::data
