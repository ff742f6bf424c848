#pragma once

#include "areaswitchinfo.h"

namespace kez::dman::data {

// Switching the tone of performance part 1. The instrument numbers all tones
// of every kind in one sequence; the kind being edited is `categoryNumber`
// (Melody, Drum, Drawbar, LayerTone, Synth or Sampling).
class ToneAreaSwitchInfo : public AreaSwitchInfo
{
public:
    explicit ToneAreaSwitchInfo(int categoryNumber, QObject *parent = nullptr);

    int categoryNumber() const { return m_categoryNumber; }

    int psCategory() const override;
    ushort parameterId() const override;
    QVector<ushort> blockNumbers() const override;
    // The tone number of entry n of the kind on the model in use.
    int psNumberOfArea(int n) const override;
    // The kind of the tone that part 1 plays now, from its timbre type; 49
    // (none) when the instrument does not answer.
    int dataCategoryNumber() const override;
    bool readCurrent(int *memoryType, int *number) const override;
    bool isSwitchable() const override;

    // Splits a tone number into its kind, whether it is a preset and its index:
    // the preset number, or the user area number for a user tone. A number that
    // the model does not list above the presets gives category 49 and index -1.
    // Null outputs are skipped.
    static void decodeToneNumber(uint toneNumber, int *category, bool *isPreset, int *index);

private:
    int m_categoryNumber;
};

} // namespace kez::dman::data
