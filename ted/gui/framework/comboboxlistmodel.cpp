#include "comboboxlistmodel.h"

namespace kez::ted::gui {

namespace {

// The flags of an item that sets none.
constexpr Qt::ItemFlags DefaultFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                                       | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
// The role an item's own flags are stored under, as QComboBox's own model does.
constexpr int FlagsRole = Qt::UserRole - 1;

// The edit role and the display role are one value.
int storedRole(int role)
{
    return role == Qt::EditRole ? Qt::DisplayRole : role;
}

// Both unset, or set to equal values of one type.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || (a.metaType() == b.metaType() && a == b);
}

} // namespace

ComboBoxListModel::ComboBoxListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ComboBoxListModel::appendTexts(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    const int first = int(m_texts.size());
    beginInsertRows(QModelIndex(), first, first + int(texts.size()) - 1);
    if (m_texts.isEmpty())
        m_texts = texts; // shared, not copied
    else
        m_texts += texts;
    if (!m_otherRoles.isEmpty())
        m_otherRoles.resize(m_texts.size());
    endInsertRows();
}

int ComboBoxListModel::indexOfText(const QString &text) const
{
    if (m_otherRoles.isEmpty())
        return int(m_texts.indexOf(text));
    for (int row = 0; row < m_texts.size(); ++row) {
        if (data(index(row)).toString() == text)
            return row;
    }
    return -1;
}

int ComboBoxListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_texts.size());
}

bool ComboBoxListModel::isItem(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < m_texts.size();
}

QVariant ComboBoxListModel::data(const QModelIndex &index, int role) const
{
    if (!isItem(index))
        return {};
    const int row = index.row();
    role = storedRole(role);
    if (!m_otherRoles.isEmpty()) {
        const Roles &roles = m_otherRoles.at(row);
        if (const auto it = roles.constFind(role); it != roles.cend())
            return *it;
    }
    return role == Qt::DisplayRole ? QVariant(m_texts.at(row)) : QVariant();
}

QMap<int, QVariant> ComboBoxListModel::itemData(const QModelIndex &index) const
{
    if (!isItem(index))
        return {};
    Roles roles;
    if (!m_otherRoles.isEmpty())
        roles = m_otherRoles.at(index.row());
    roles.remove(FlagsRole);
    if (!roles.contains(Qt::DisplayRole))
        roles.insert(Qt::DisplayRole, m_texts.at(index.row()));
    else if (!roles.value(Qt::DisplayRole).isValid())
        roles.remove(Qt::DisplayRole);
    return roles;
}

Qt::ItemFlags ComboBoxListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled; // the root takes drops only
    if (!isItem(index) || m_otherRoles.isEmpty())
        return DefaultFlags;
    const QVariant flags = m_otherRoles.at(index.row()).value(FlagsRole);
    return flags.isValid() ? Qt::ItemFlags(flags.toInt()) : DefaultFlags;
}

ComboBoxListModel::Roles &ComboBoxListModel::otherRoles(int row)
{
    if (m_otherRoles.isEmpty())
        m_otherRoles.resize(m_texts.size());
    return m_otherRoles[row];
}

// Stores the value; returns whether that changed what data() gives. An
// invalid value unsets the role; given to an unset role by setData() it is
// kept as set to nothing (itemData() lists it), as QComboBox's own model does.
bool ComboBoxListModel::storeRole(int row, int role, const QVariant &value, bool keepUnset)
{
    role = storedRole(role);
    const bool changed = !sameValue(data(index(row), role), value);
    if (role == Qt::DisplayRole && value.metaType().id() == QMetaType::QString) {
        m_texts[row] = value.toString();
        if (!m_otherRoles.isEmpty())
            m_otherRoles[row].remove(Qt::DisplayRole);
    } else if (role == Qt::DisplayRole || value.isValid()) {
        // An unset text is held as an invalid value, which hides m_texts' entry.
        otherRoles(row).insert(role, value);
    } else if (m_otherRoles.isEmpty() || m_otherRoles[row].remove(role) == 0) {
        if (keepUnset)
            otherRoles(row).insert(role, value);
    }
    return changed;
}

bool ComboBoxListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isItem(index))
        return false;
    role = storedRole(role);
    const QVariant old = data(index, role);
    // Setting an equal value changes nothing; unsetting an unset role is
    // announced all the same.
    if (old.isValid() && sameValue(old, value))
        return true;
    storeRole(index.row(), role, value, true);
    if (role == Qt::DisplayRole)
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    else
        emit dataChanged(index, index, {role});
    return true;
}

bool ComboBoxListModel::setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles)
{
    if (!isItem(index))
        return false;
    bool changed = false;
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        changed = storeRole(index.row(), it.key(), it.value(), false) || changed;
    if (!changed)
        return true;
    // The roles given, with the edit and the display role standing for each other.
    QList<int> changedRoles = roles.keys();
    const bool hasEdit = roles.contains(Qt::EditRole);
    const bool hasDisplay = roles.contains(Qt::DisplayRole);
    if (hasEdit && !hasDisplay)
        changedRoles.append(Qt::DisplayRole);
    else if (hasDisplay && !hasEdit)
        changedRoles.append(Qt::EditRole);
    emit dataChanged(index, index, changedRoles);
    return true;
}

bool ComboBoxListModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row > m_texts.size())
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    m_texts.insert(row, count, QString());
    // The new items have no text yet, not even an empty one.
    if (m_otherRoles.isEmpty())
        m_otherRoles.resize(m_texts.size() - count);
    m_otherRoles.insert(row, count, Roles{{Qt::DisplayRole, QVariant()}});
    endInsertRows();
    return true;
}

bool ComboBoxListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_texts.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    if (count == m_texts.size()) {
        m_texts.clear();
        m_otherRoles.clear();
    } else {
        m_texts.remove(row, count);
        if (!m_otherRoles.isEmpty())
            m_otherRoles.remove(row, count);
    }
    endRemoveRows();
    return true;
}

} // namespace kez::ted::gui
