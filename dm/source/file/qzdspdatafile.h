#pragma once

#include "qzdatafiles.h"

namespace kez::dman::file {

// A DSP setting file. Besides the container it reads DSP settings kept in the
// older common format ("DS7F"), whose record gains two closing bytes.
class QzDspDataFile : public DescribedQzFile<Qz0File>
{
public:
    QzDspDataFile();

    int parse(const QByteArray &bytes) override;
};

} // namespace kez::dman::file
