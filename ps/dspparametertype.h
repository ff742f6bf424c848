#pragma once

#include <QPair>
#include <QString>

namespace kez::ted::data {

// How one 7-bit DSP parameter is edited and shown: a dial over its raw range or
// a selector of named entries spread over 0..127. Type objects are shared and
// immutable; they are looked up by the type id of a parameter file line.
class DspParameterType
{
public:
    virtual ~DspParameterType() = default;

    // True for a selector of named entries, false for a dial.
    virtual bool isEnumerated() const = 0;
    // Display text of an entry; empty for a dial or an index without an entry.
    virtual QString text(int index) const = 0;
    // Entry index of a raw value.
    virtual int indexOfValue(int value) const = 0;
    // Raw value written for an entry.
    virtual int valueOfIndex(int index) const = 0;
    // Raw values (low, high) of an entry: low..high-1 belong to it.
    virtual QPair<int, int> valueRange(int index) const = 0;

    // The shared object of a registered type id, null for any other id. The
    // same id always gives the same object, valid until the program ends.
    static const DspParameterType *byId(int id);

protected:
    DspParameterType() = default;
    DspParameterType(const DspParameterType &) = delete;
    DspParameterType &operator=(const DspParameterType &) = delete;
};

} // namespace kez::ted::data
