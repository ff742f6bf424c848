#pragma once

#include "dspparametertype.h"

#include <QString>

namespace kez::ted::data {

// One parameter entry of a DSP algorithm, read from one line of its parameter
// file. `type` is shared with the type registry and never null: an entry
// starts as, and an unregistered type id reads as, the plain dial of id 0.
class DspParameter
{
public:
    QString name;
    qint32 min = 0;
    qint32 max = 0;
    qint32 offset = 0;
    qint32 defaultValue = 0;
    const DspParameterType *type = DspParameterType::byId(0);
    qint32 rr = 0; // the line's last column; kept, not interpreted

    virtual ~DspParameter() = default;

    // Fills the entry from one trimmed parameter line.
    virtual void parse(const QString &line) = 0;

protected:
    DspParameter() = default;
    DspParameter(const DspParameter &) = default;
    DspParameter &operator=(const DspParameter &) = default;
};

// A 7-bit parameter ("S" line): index, 16-column name, then min, max, offset,
// default, type id and rr as two hexadecimal digits each.
class DspParameter7 final : public DspParameter
{
public:
    void parse(const QString &line) override;
};

// A 16-bit parameter slot ("L" line). Its content is not read, so such an
// entry stays unnamed.
class DspParameter16 final : public DspParameter
{
public:
    void parse(const QString &) override {}
};

} // namespace kez::ted::data
