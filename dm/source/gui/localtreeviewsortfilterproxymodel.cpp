#include "localtreeviewsortfilterproxymodel.h"

#include <algorithm>

namespace kez::dman::gui {

namespace {

// Digits of a run read as one 64-bit number: 16 decimal digits always fit.
constexpr qsizetype ChunkDigits = 16;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The run of decimal digits the name starts with; empty when it starts otherwise.
QStringView leadingDigits(QStringView name)
{
    qsizetype end = 0;
    while (end < name.size() && isDigit(name.at(end)))
        ++end;
    return name.first(end);
}

QStringView withoutLeadingZeros(QStringView digits)
{
    qsizetype start = 0;
    while (start < digits.size() && digits.at(start) == QLatin1Char('0'))
        ++start;
    return digits.sliced(start);
}

qint64 chunkValue(QStringView digits)
{
    qint64 value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - '0');
    return value;
}

// Compares two digit runs of equal length chunk by chunk from the left;
// negative, 0 or positive like a comparison of their values.
int compareEqualLengthRuns(QStringView a, QStringView b)
{
    for (qsizetype pos = 0; pos < a.size(); pos += ChunkDigits) {
        const qint64 x = chunkValue(a.sliced(pos).first(std::min(ChunkDigits, a.size() - pos)));
        const qint64 y = chunkValue(b.sliced(pos).first(std::min(ChunkDigits, b.size() - pos)));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// The name up to its first point, and what follows that point, as QFileInfo
// splits a plain file name.
QStringView baseName(QStringView name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.first(dot);
}

QStringView completeSuffix(QStringView name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView() : name.sliced(dot + 1);
}

} // namespace

LocalTreeViewSortFilterProxyModel::LocalTreeViewSortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

bool LocalTreeViewSortFilterProxyModel::naturalLessThan(const QString &a, const QString &b)
{
    const QStringView digitsA = leadingDigits(a);
    const QStringView digitsB = leadingDigits(b);
    if (!digitsA.isEmpty() && !digitsB.isEmpty()) {
        const QStringView runA = withoutLeadingZeros(digitsA);
        const QStringView runB = withoutLeadingZeros(digitsB);
        if (runA.size() != runB.size())
            return runA.size() < runB.size();
        if (const int order = compareEqualLengthRuns(runA, runB))
            return order < 0;
    }
    const int byBase = QString::localeAwareCompare(baseName(a), baseName(b));
    if (byBase != 0)
        return byBase < 0;
    return QString::localeAwareCompare(completeSuffix(a).toString().toUpper(),
                                       completeSuffix(b).toString().toUpper())
           < 0;
}

bool LocalTreeViewSortFilterProxyModel::sizeLessThan(const QModelIndex &left, const QModelIndex &right)
{
    return left.data(SizeRole).toLongLong() < right.data(SizeRole).toLongLong();
}

bool LocalTreeViewSortFilterProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (left.column() != right.column())
        return QSortFilterProxyModel::lessThan(left, right);
    switch (left.column()) {
    case 0:
        return naturalLessThan(left.data().toString(), right.data().toString());
    case 1:
        return sizeLessThan(left, right);
    default:
        return false;
    }
}

} // namespace kez::dman::gui
