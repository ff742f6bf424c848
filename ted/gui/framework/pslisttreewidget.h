#pragma once

#include <QHash>
#include <QTreeWidget>

namespace kez::ted::gui {

// The editor frame's list of parameter-set names: column 0 the entry number
// (the instrument's memory number, from 0), column 1 the name. Entries with
// unsaved edits are highlighted; a filter hides the names that do not contain
// a text. Moving the mouse with a button held does nothing, so it neither
// extends the selection nor starts a drag.
class PsListTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    enum ItemState : quint8 { Normal = 0, Unsaved = 1 };
    using ItemStates = QHash<QString, ItemState>;

    explicit PsListTreeWidget(QWidget *parent = nullptr);

    // One row per name, in order; a name found in `states` gets its state.
    void setPsNames(const QStringList &names, const ItemStates &states);
    // The state of every row whose name equals `name` exactly.
    void setItemStateByName(const QString &name, ItemState state);
    void setItemState(QTreeWidgetItem *item, ItemState state);
    static ItemState itemState(const QTreeWidgetItem *item);

public Q_SLOTS:
    // Shows the rows whose name contains `text` in any letter case; an empty
    // text shows every row.
    void changeItemVisibleByName(const QString &text);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};

} // namespace kez::ted::gui
