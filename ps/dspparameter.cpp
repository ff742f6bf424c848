#include "dspparameter.h"

#include "dspparametertype.h"
#include "dsptextlines_p.h"

namespace kez::ted::data {
namespace {
constexpr int NameStart = 4; // after the kind letter, the index and a blank
constexpr int ParameterNameWidth = 16;
constexpr int NumberWidth = 2;
} // namespace

void DspParameter7::parse(const QString &line)
{
    DspColumnReader columns(line, NameStart);
    name = columns.text(ParameterNameWidth);
    min = columns.hex(NumberWidth);
    max = columns.hex(NumberWidth);
    offset = columns.hex(NumberWidth);
    defaultValue = columns.hex(NumberWidth);
    // The editors call the type unchecked: an unregistered id reads as the dial.
    type = DspParameterType::byId(columns.hex(NumberWidth));
    if (!type)
        type = DspParameterType::byId(0);
    rr = columns.hex(NumberWidth);
}

} // namespace kez::ted::data
