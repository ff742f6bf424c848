#pragma once

#include "editorpartsmixin.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace kez::ted::gui {

class EditorMenuTable;

// The value logic of a value menu. The menu is either a tree of QMenus built
// by its owner, whose entries carry the value text they stand for in the
// dynamic property "VALUE" (an entry without it stands for the empty text),
// or a table of rows that fills an empty root menu when it is first about to
// show, so that a page of many such menus does not build them all. Either way
// the logic works on the rows, made or not: choosing a value checks its entry
// and the submenu entries leading to it; a user's choice of an entry asks for
// its value to be stored. Setting a value from code never asks for that. The
// menus stay their builder's (the root's); this keeps only pointers.
// GUI thread only.
class EditorPartsMenu : public QWidget, public EditorPartsMixin
{
    Q_OBJECT
public:
    static constexpr const char *ValueProperty = "VALUE";

    explicit EditorPartsMenu(QWidget *parent = nullptr);
    ~EditorPartsMenu() override;

    // Checks the entry of the value and the path to it; for a value no entry
    // carries nothing is checked. Emits currentActionChanged() either way.
    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &texts) override;
    // The value of the checked entry; null when nothing or a submenu entry
    // is checked.
    QString valueString() const override;
    void setParameterAttribute(const PsParameterAttrib *attrib) override;

    // Registers every entry of the built menu and its submenus by value; of
    // two entries with one value the later one wins.
    void setMenu(QWidget *menu);
    // The same for the rows of `table`, whose entries go into the empty
    // `root` when it is first about to show or makeMenus() is called.
    void setMenu(QMenu *root, std::shared_ptr<const EditorMenuTable> table);
    // Fills the root from the table now if it still waits for that.
    void makeMenus();
    // Shows or hides a row's entry, now or when it is made.
    void setRowVisible(int row, bool visible);

    // The checked entry's text after the titles of the submenus leading to it
    // from the root; {"/ERROR"} when nothing is checked.
    QStringList currentPath() const;
    // The value of the last entry chosen; an unknown value since then leaves
    // it. Null before any.
    QString currentValue() const;
    // That entry's action; null while its menu is not made.
    QAction *currentAction() const { return actionAt(m_currentRow); }

    static QString valueOf(const QAction *action);

Q_SIGNALS:
    void psDataChangeRequired(const QString &value);
    // The checked entry's action; null for none or while it is not made.
    void currentActionChanged(QAction *action);

private Q_SLOTS:
    void emitPsDataChangeRequired();

private:
    void reset(QWidget *root, std::shared_ptr<const EditorMenuTable> table);
    void bind(int row, QAction *action);
    void setPathChecked(int row, bool checked);
    QAction *actionAt(int row) const;

    QPointer<QWidget> m_rootMenu;
    std::shared_ptr<const EditorMenuTable> m_table;
    std::vector<QPointer<QAction>> m_actions; // by row, once made
    bool m_menusMade = false;
    QSet<int> m_hiddenRows;
    int m_checkedRow = -1;
    int m_currentRow = -1;
};

} // namespace kez::ted::gui
