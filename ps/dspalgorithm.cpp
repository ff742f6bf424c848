/*
 * Parses one line of the algorithm list into a record, then loads the parameter file the line
 * names.
 */
#include "dspalgorithm.h"

#include "dsptextlines_p.h"

#include <QDir>
#include <QFileInfo>

namespace kez::ted::data {
namespace {

constexpr int IdWidth = 4;
constexpr int AlgorithmNameWidth = 32;
constexpr int ShortNameWidth = 16;

// A list on disk may come from anywhere; its parameter files must lie beside it.
bool isBareFileName(const QString &fileName)
{
    return !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
        && !fileName.contains(QLatin1String(".."));
}

} // namespace

void DspAlgorithm::setFromListLine(const QString &line, const QString &listPath)
{
    DspColumnReader columns(line);
    // The reader moves along the line, so the fields must be taken in this order: id, two names,
    // then the rest as file name.
    id = columns.hex(IdWidth);
    name = columns.text(AlgorithmNameWidth);
    shortName = columns.text(ShortNameWidth);
    const QString baseName = columns.rest();
    fileName = baseName + QLatin1String(".pls");
    if (isBareFileName(baseName)) {
        parameterPath = QFileInfo(listPath).absoluteDir().filePath(fileName);
        parameters.load(parameterPath);
    } else {
        parameterPath.clear();
        // Replaced by an empty object, so a record used again keeps no parameters of its former
        // line.
        parameters = DspParameters();
    }
}

} // namespace kez::ted::data
