#pragma once

#include "editorpartsmixin.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;

namespace kez::ted::gui {

// The value logic of a value menu: a tree of QMenus built by its owner, whose
// leaf entries carry the value text they stand for in the dynamic property
// "VALUE" (an entry without it stands for the empty text). Choosing a value
// checks its entry and the submenu entries leading to it; a user's choice of
// an entry asks for its value to be stored. Setting a value from code never
// asks for that. The menu tree stays its builder's; this keeps only pointers.
// GUI thread only.
class EditorPartsMenu : public QWidget, public EditorPartsMixin
{
    Q_OBJECT
public:
    static constexpr const char *ValueProperty = "VALUE";

    explicit EditorPartsMenu(QWidget *parent = nullptr);

    // Checks the entry of the value and the path to it; for a value no entry
    // carries nothing is checked. Emits currentActionChanged() either way.
    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &texts) override;
    // The value of the checked leaf; null when nothing is checked.
    QString valueString() const override;
    void setParameterAttribute(const PsParameterAttrib *attrib) override;

    // Registers every entry of the menu and its submenus by value; of two
    // entries with one value the later one wins.
    void setMenu(QWidget *menu);
    // The entry's text after the titles of the submenus leading to it from
    // the root; {"/ERROR"} for no entry.
    QStringList menuPath(QAction *action) const;
    QAction *currentAction() const { return m_currentAction; }

    static QString valueOf(const QAction *action);

Q_SIGNALS:
    void psDataChangeRequired(const QString &value);
    void currentActionChanged(QAction *action);

private Q_SLOTS:
    void emitPsDataChangeRequired();

private:
    void registerEntries(QWidget *menu, QList<QWidget *> &visited);
    void check(QAction *action);

    QPointer<QWidget> m_rootMenu;
    QHash<QString, QPointer<QAction>> m_entries;
    QList<QPointer<QAction>> m_checked;
    QPointer<QAction> m_currentAction;
};

} // namespace kez::ted::gui
