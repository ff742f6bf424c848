#pragma once

#include "qzdatafiles.h"

namespace kez::dman::file {

class QzSynthDataFile : public QzToneDataFile
{
public:
    QzSynthDataFile();
};

} // namespace kez::dman::file
