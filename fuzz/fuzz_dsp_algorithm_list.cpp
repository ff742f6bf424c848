// A DSP algorithm list. One of the program's parameter files lies beside it,
// so that lines naming it load parameters too.
#include "dspalgorithmlist.h"
#include "fuzzsupport.h"
#include "psresources.h"

#include <QFile>

using namespace kez::ted::data;

namespace {

void placeParameterFile()
{
    kez::dman::sysex::initPsResources();
    QFile source(QStringLiteral(":/dsp/Chorus.pls"));
    if (!source.open(QIODevice::ReadOnly))
        qFatal("no built-in parameter file");
    kez::fuzz::writeScratchFile(QStringLiteral("Chorus.pls"), source.readAll());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool placed = (placeParameterFile(), true);
    (void)placed;
    DspAlgorithmList list;
    list.load(kez::fuzz::writeScratchFile(QStringLiteral("dsp.lst"), kez::fuzz::toByteArray(data, size)));
    (void)list.findById(0);
    (void)list.names();
    return 0;
}
