/*
 * Puts a drop-down button around the value logic: the part's calls are passed on to the hidden
 * EditorPartsMenu, and its signals come back out through the button. A value set by code or by a
 * click returns as currentActionChanged() and refreshes the text, while only a click also emits
 * psDataChangeRequired().
 */
#include "editorpartsmenubutton.h"

#include "editormenutable.h"
#include "editorpartsmenu.h"

#include <QMenu>

namespace kez::ted::gui {

EditorPartsMenuButton::EditorPartsMenuButton(QWidget *parent)
    : QToolButton(parent)
    , m_valueLogic(new EditorPartsMenu(this))
{
    m_valueLogic->hide();
    setPopupMode(QToolButton::InstantPopup);
    connect(m_valueLogic, &EditorPartsMenu::psDataChangeRequired, this, &EditorPartsMenuButton::psDataChangeRequired);
    // The text first, so that whoever hears of the change reads the new path.
    connect(m_valueLogic, &EditorPartsMenu::currentActionChanged, this, &EditorPartsMenuButton::showCurrentPath);
    connect(m_valueLogic, &EditorPartsMenu::currentActionChanged, this, &EditorPartsMenuButton::currentActionChanged);
}

void EditorPartsMenuButton::setValueFromString(const QString &text)
{
    m_valueLogic->setValueFromString(text);
}

void EditorPartsMenuButton::setItemTexts(const QStringList &texts)
{
    m_valueLogic->setItemTexts(texts);
}

QString EditorPartsMenuButton::valueString() const
{
    return m_valueLogic->valueString();
}

void EditorPartsMenuButton::setParameterAttribute(const PsParameterAttrib *attrib)
{
    m_valueLogic->setParameterAttribute(attrib);
}

void EditorPartsMenuButton::setPartsMenu(QMenu *menu)
{
    m_valueLogic->setMenu(menu);
    setMenu(menu);
}

void EditorPartsMenuButton::setPartsMenu(std::shared_ptr<const EditorMenuTable> table)
{
    auto *root = new QMenu(this);
    m_valueLogic->setMenu(root, std::move(table));
    setMenu(root);
}

QMenu *EditorPartsMenuButton::valueMenu()
{
    // Builds the entries first, so that a caller can walk the menu before it has ever popped up.
    m_valueLogic->makeMenus();
    return menu();
}

void EditorPartsMenuButton::showCurrentPath()
{
    // A path of "Filter" and "Low" reads "Filter > Low"; an entry not made yet contributes its
    // text from the table.
    setText(m_valueLogic->currentPath().join(QStringLiteral(" > ")));
}

} // namespace kez::ted::gui
