#pragma once

#include <QVector>

namespace kez::dman::sysex {

namespace PS {

// Parameter-set categories, numbered as the instrument's messages number them.
enum Category : int {
    System = 0,
    Patch = 2,
    Tone = 3,
    Piano = 4,
    Melody = 5,
    Drum = 6,
    Drawbar = 7,
    LayerTone = 8,
    Synth = 9,
    Sampling = 10,
    Split = 12,
    Inst = 13,
    WaveParam = 14,
    WaveData = 15,
    Fxu = 16,
    Keyscanner = 17,
    ScaleTune = 18,
    Dsp = 19,
    All = 31,
    Sequence = 33,
    Registration = 34,
    Rhythm = 36,
    MusicPreset = 37,
    StepSeq = 38,
    StepSeqChain = 39,
    ArpeggioDir = 40,
    PhraseDir = 41,
    Spec = 42,
    LcdController = 48,
    None = 49 // no category
};

// Memory areas in which the instrument keeps the sets of a category.
enum MemType : int {
    User = 0,
    Preset = 1,
    Store = 2,
    Reset = 3
};

} // namespace PS

// Block path of a parameter inside its set, outermost block first.
using BlockNumber = QVector<quint16>;

} // namespace kez::dman::sysex
