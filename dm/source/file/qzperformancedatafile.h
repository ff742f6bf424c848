#pragma once

#include "qzdatafiles.h"

namespace kez::dman::file {

class QzPerformanceDataFile : public DescribedQzFile<Qz0File>
{
public:
    QzPerformanceDataFile();
};

} // namespace kez::dman::file
