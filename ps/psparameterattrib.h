#pragma once

#include "pstypes.h"

#include <QVector>

#include <array>

// Sizes of the nested blocks around a parameter, outermost first. Held inline so
// that the attribute tables are constant data, ready before any code runs.
class PsBlockSizes
{
public:
    static constexpr int MaxDepth = 3;

    constexpr PsBlockSizes() = default;
    constexpr PsBlockSizes(std::initializer_list<quint16> sizes)
    {
        for (quint16 size : sizes) {
            if (m_depth < MaxDepth)
                m_sizes[m_depth++] = size;
        }
    }

    constexpr int size() const { return m_depth; }
    constexpr bool isEmpty() const { return m_depth == 0; }
    constexpr quint16 operator[](int level) const { return m_sizes[level]; }
    constexpr const quint16 *begin() const { return m_sizes.data(); }
    constexpr const quint16 *end() const { return m_sizes.data() + m_depth; }

    // Number of block index combinations (1 for a parameter in no block).
    constexpr int combinations() const
    {
        int product = 1;
        for (int level = 0; level < m_depth; ++level)
            product *= m_sizes[level];
        return product;
    }

    QVector<quint16> toVector() const { return QVector<quint16>(begin(), end()); }

    friend constexpr bool operator==(const PsBlockSizes &a, const PsBlockSizes &b)
    {
        if (a.m_depth != b.m_depth)
            return false;
        for (int level = 0; level < a.m_depth; ++level) {
            if (a.m_sizes[level] != b.m_sizes[level])
                return false;
        }
        return true;
    }
    friend constexpr bool operator!=(const PsBlockSizes &a, const PsBlockSizes &b) { return !(a == b); }

private:
    std::array<quint16, MaxDepth> m_sizes{};
    quint8 m_depth = 0;
};

// Attribute record of one parameter: element count, wire width, raw range,
// default, display offset and block structure. Raw values are unsigned 32-bit.
struct PsParameterAttrib
{
    quint16 elementCount = 0;
    quint8 bitWidth = 0; // 0 marks an id that is not in use
    quint8 reserved = 0;
    quint32 min = 0;
    quint32 max = 0;
    quint32 defaultValue = 0;
    quint32 displayOffset = 0;
    PsBlockSizes blockSizes;

    constexpr bool isInUse() const { return bitWidth != 0; }

    friend constexpr bool operator==(const PsParameterAttrib &a, const PsParameterAttrib &b)
    {
        return a.elementCount == b.elementCount && a.bitWidth == b.bitWidth && a.min == b.min
            && a.max == b.max && a.defaultValue == b.defaultValue
            && a.displayOffset == b.displayOffset && a.blockSizes == b.blockSizes;
    }
    friend constexpr bool operator!=(const PsParameterAttrib &a, const PsParameterAttrib &b) { return !(a == b); }
};

// Record of parameter `id` of `category`. Unknown categories and ids outside the
// category's table give the all-zero fallback record. The reference stays valid
// for the whole run; lookups take no lock and allocate nothing.
const PsParameterAttrib &PsGetParameterAttrib(kez::dman::sysex::PS::Category category, int id);

// Number of ids (named and vacant) of the category's attribute table; 0 for a non-category.
int PsGetParameterTableSize(kez::dman::sysex::PS::Category category);
