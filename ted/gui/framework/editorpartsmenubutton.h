#pragma once

#include "editorpartsmixin.h"

#include <QToolButton>

#include <memory>

class QAction;
class QMenu;

namespace kez::ted::gui {

class EditorMenuTable;
class EditorPartsMenu;

// The value-menu part a form places: a tool button that pops up a value menu
// and shows the path of the chosen entry, joined by " > " ("/ERROR" for a
// value no entry carries). Its value logic is an EditorPartsMenu held as a
// hidden child. A user's choice emits psDataChangeRequired() after the
// button's text has changed. GUI thread only.
class EditorPartsMenuButton : public QToolButton, public EditorPartsMixin
{
    Q_OBJECT
public:
    explicit EditorPartsMenuButton(QWidget *parent = nullptr);

    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &texts) override;
    QString valueString() const override;
    void setParameterAttribute(const PsParameterAttrib *attrib) override;

    // Registers the menu's entries and pops it up on a click; the menu stays
    // its builder's.
    void setPartsMenu(QMenu *menu);
    // The same for a menu of the table's rows, made when it first pops up.
    void setPartsMenu(std::shared_ptr<const EditorMenuTable> table);
    // The menu, its entries made now if they are not yet.
    QMenu *valueMenu();
    EditorPartsMenu *partsMenu() const { return m_valueLogic; }

Q_SIGNALS:
    void psDataChangeRequired(const QString &value);
    void currentActionChanged(QAction *action);

private Q_SLOTS:
    void showCurrentPath();

private:
    EditorPartsMenu *m_valueLogic;
};

} // namespace kez::ted::gui
