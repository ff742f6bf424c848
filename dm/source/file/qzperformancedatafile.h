#pragma once

#include "qzdatafiles.h"

namespace kez::dman::file {

// A performance file. Performances of the two firmware ranges of the second
// model (flags 1 and 2) are converted into each other while they are parsed;
// any other layout mismatch is refused.
class QzPerformanceDataFile : public DescribedQzFile<Qz0File>
{
public:
    QzPerformanceDataFile();

    int parse(const QByteArray &bytes) override;
};

} // namespace kez::dman::file
