#pragma once

#include "variantconverter.h"

namespace kez::ted::gui {

// Split number to the UI number a layer's wave selector shows: the reverse
// list's UI number when the layer-tone list holds it, else the UI number of
// the first layer-tone row carrying the split number, else -1.
class LayerToneSplitUiConverter : public VariantConverter
{
public:
    QVariant convert(const QVariant &value) const override;
};

// Split number to the UI number a synth oscillator's wave selector shows:
// the reverse list's UI number when the oscillator's own list holds it, else
// -1 (the reverse list spans every kind of wave).
class SynthOscSplitUiConverter : public VariantConverter
{
public:
    explicit SynthOscSplitUiConverter(int oscillator)
        : m_oscillator(oscillator)
    {
    }
    QVariant convert(const QVariant &value) const override;

private:
    int m_oscillator;
};

} // namespace kez::ted::gui
