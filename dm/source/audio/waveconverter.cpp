#include "waveconverter.h"

namespace kez::dman::audio {

WaveConverter::WaveConverter(QObject *parent)
    : QObject(parent)
{
}

WaveConverter::~WaveConverter() = default;

} // namespace kez::dman::audio
