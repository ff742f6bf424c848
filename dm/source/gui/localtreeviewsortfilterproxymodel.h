#pragma once

#include <QSortFilterProxyModel>

namespace kez::dman::gui {

// The order of a PC file list: file names in natural order (a leading number
// is compared by its value), sizes by their byte count.
class LocalTreeViewSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // The byte size of a listed file (qint64), on the items of the size column.
    static constexpr int SizeRole = Qt::UserRole + 100;

    explicit LocalTreeViewSortFilterProxyModel(QObject *parent = nullptr);

    // Whether file name a sorts before b. Names that both start with digits
    // are ordered by the value of those digits; names with equal leading
    // values, or not both starting with digits, by their base names and then
    // by their upper-case suffixes, each compared by the locale.
    static bool naturalLessThan(const QString &a, const QString &b);
    static bool sizeLessThan(const QModelIndex &left, const QModelIndex &right);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

} // namespace kez::dman::gui
