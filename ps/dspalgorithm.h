#pragma once

#include "dspparameters.h"

#include <QString>

namespace kez::ted::data {

// One DSP algorithm of the algorithm list with the parameters of its file.
class DspAlgorithm
{
public:
    qint32 id = 0;                       // the raw value of the DSP's algorithm parameter
    QString name = QStringLiteral("/NA"); // display name
    QString fileName;                    // parameter file name, with ".pls"
    QString shortName = QStringLiteral("/NA"); // becomes the DSP's name
    QString parameterPath;               // the parameter file read; empty when none
    DspParameters parameters;

    // Fills the record from one trimmed algorithm line and loads its parameter
    // file from the folder of `listPath`. A file field that is not a bare file
    // name (it holds "/", "\" or "..") loads no parameters.
    void setFromListLine(const QString &line, const QString &listPath);
};

} // namespace kez::ted::data
