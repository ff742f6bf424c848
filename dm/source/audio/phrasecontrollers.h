#pragma once

#include "phraseconvertsetting.h"

#include <QtGlobal>

#include <array>

namespace kez::dman::etc {

// A MIDI controller that phrase data keeps: the kind of event that enables it
// and the controller it is kept as (the pedals all become the hold pedal).
struct PhraseController
{
    quint8 controller;
    PhraseConvertSetting::Event kind;
    quint8 keptAs;
};

inline constexpr std::array<PhraseController, 8> PhraseControllers{{
    {64, PhraseConvertSetting::Hold, 64},
    {67, PhraseConvertSetting::Soft, 64},
    {66, PhraseConvertSetting::Sostenuto, 64},
    {1, PhraseConvertSetting::Modulation, 1},
    {74, PhraseConvertSetting::Knob1, 74},
    {71, PhraseConvertSetting::Knob2, 71},
    {73, PhraseConvertSetting::Knob3, 73},
    {72, PhraseConvertSetting::Knob4, 72},
}};

} // namespace kez::dman::etc
