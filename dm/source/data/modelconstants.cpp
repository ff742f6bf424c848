/*
 * Supplies what the model descriptions have in common: the test for categories whose labels carry
 * no group name, and the style sheet templates.
 */
#include "modelconstants_p.h"

#include "pstypes.h"

namespace kez::dman::data {

// A category not listed here needs its own label rule in the model's areaName().
bool hasPlainAreaLabels(int categoryNumber)
{
    switch (categoryNumber) {
    case sysex::PS::Patch:
    case sysex::PS::Dsp:
    case sysex::PS::StepSeq:
    case sysex::PS::StepSeqChain:
    case sysex::PS::ArpeggioDir:
    case sysex::PS::PhraseDir:
        return true;
    default:
        return false;
    }
}

// Built on the first call and then kept, so the reference stays usable. Handing out a function
// instead of a string lets the facts rows that point to it be constexpr. One arg() call fills both
// "%1" places.
const QString &amberGroupBoxSheet()
{
    static const QString sheet = QStringLiteral(
        "%1 {    background-color: qlineargradient(        x1: 0, y1: 0, x2: 0.2, y2: 1,"
        "        stop: 0 #D0D0C0, stop: 1 #F0F0F0);    color: black;    border: 2px solid #FFB500;"
        "    border-radius: 3px;    font: bold;}%1::title {    background-color: #FFB500;"
        "    subcontrol-origin: margin;}");
    return sheet;
}

const QString &redGroupBoxSheet()
{
    static const QString sheet = QStringLiteral(
        "%1 {    background-color: qlineargradient(        x1: 0, y1: 0, x2: 0.2, y2: 1,"
        "        stop: 0 #D0D0C0, stop: 1 #F0F0F0);    color: white;    border: 2px solid #DD1012;"
        "    border-radius: 3px;}%1::title {    background-color: #DD1012;"
        "    subcontrol-origin: margin;}");
    return sheet;
}

} // namespace kez::dman::data
