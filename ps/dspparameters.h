#pragma once

#include "dspparameter.h"

#include <QList>

namespace kez::ted::data {

// The parameters of one DSP algorithm, read from its parameter file: the named
// 7-bit entries in index order, and the 16-bit entries (always empty, since
// their lines are not read).
class DspParameters
{
public:
    QList<DspParameter7> params7;
    QList<DspParameter16> params16;

    virtual ~DspParameters() = default;
    DspParameters() = default;
    DspParameters(const DspParameters &) = default;
    DspParameters &operator=(const DspParameters &) = default;

    // Replaces both lists with the named entries of the file at `path`. A file
    // that cannot be read gives empty lists; lines of another kind and lines
    // with a negative index are ignored.
    virtual void load(const QString &path);
};

} // namespace kez::ted::data
