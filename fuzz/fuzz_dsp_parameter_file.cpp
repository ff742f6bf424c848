// A DSP parameter file (".pls").
#include "dspparameters.h"
#include "fuzzsupport.h"

using namespace kez::ted::data;

// Stores each input as algorithm.pls in the scratch folder and loads it from there; nothing is
// checked afterwards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DspParameters parameters;
    parameters.load(kez::fuzz::writeScratchFile(QStringLiteral("algorithm.pls"),
                                                kez::fuzz::toByteArray(data, size)));
    return 0;
}
