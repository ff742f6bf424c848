#pragma once

#include "editorpartscombobox.h"

class QStandardItemModel;
class QTreeView;

namespace kez::ted::gui {

// A list part of numbered names: its drop-down shows each slot number beside
// the name, and typed text completes from the names in any letter case. The
// value text is the name of the current item.
class PsListComboBox : public EditorPartsComboBox
{
    Q_OBJECT
public:
    explicit PsListComboBox(QWidget *parent = nullptr);

    // Row i shows "%4d:" of i (not selectable) and names[i].
    void setListItems(const QStringList &names);

    QTreeView *treeView() const { return m_treeView; }

protected:
    // The editor's value texts become the numbered names.
    void fillItems(const QStringList &texts) override;

private:
    QTreeView *m_treeView;
    QStandardItemModel *m_model;
};

} // namespace kez::ted::gui
