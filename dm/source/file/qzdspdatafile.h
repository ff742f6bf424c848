#pragma once

#include "qzdatafiles.h"

namespace kez::dman::file {

class QzDspDataFile : public DescribedQzFile<Qz0File>
{
public:
    QzDspDataFile();
};

} // namespace kez::dman::file
