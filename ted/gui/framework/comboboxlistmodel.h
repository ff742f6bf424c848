#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariant>

namespace kez::ted::gui {

// The items of a list part: its texts as one implicitly shared list, so that
// filling a box from a table's list copies none of it, and any other data of
// an item (user data, icons, flags) kept only once some item has some.
// Towards the box, its views, completers and proxies it acts as QComboBox's
// own item model does: the same data, flags and signals for the same calls.
class ComboBoxListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ComboBoxListModel(QObject *parent = nullptr);

    // Adds one item per text after the last one, in one insertion.
    void appendTexts(const QStringList &texts);
    // The first item whose text is `text` (exact, case-sensitive), or -1: as
    // match() with Qt::MatchFixedString | Qt::MatchCaseSensitive, without a
    // QVariant per item.
    int indexOfText(const QString &text) const;
    // The texts, while the items are nothing but their texts (no icon, data
    // or flags of their own); else null.
    const QStringList *plainTexts() const { return m_otherRoles.isEmpty() ? &m_texts : nullptr; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles) override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    using Roles = QMap<int, QVariant>;

    bool isItem(const QModelIndex &index) const;
    // The item's roles besides its text, made for every item on first use.
    Roles &otherRoles(int row);
    bool storeRole(int row, int role, const QVariant &value, bool keepUnset);

    QStringList m_texts;
    // Per item while any item has data besides a text; else empty. A text
    // that is unset or no string is held here under the display role and
    // then stands in for the item's entry in m_texts.
    QList<Roles> m_otherRoles;
};

} // namespace kez::ted::gui
