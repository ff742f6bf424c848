/*
 * Translates between the two states of a switch and the value texts of a parameter. Loading turns
 * a text into a state, and a state change goes out as the text of its side.
 */
#include "editorpartsswitchbutton.h"

namespace kez::ted::gui {

EditorPartsSwitchButton::EditorPartsSwitchButton(QWidget *parent)
    : StandardGuiSwitchButton(parent)
{
    connect(this, &StandardGuiSwitchButton::stateChanged, this, &EditorPartsSwitchButton::emitPsDataChangeRequired);
}

void EditorPartsSwitchButton::setValueFromString(const QString &text)
{
    // Equal texts select side 1: with the items "A" and "A" the second condition keeps the state
    // at 0.
    setState(text == m_side2ValueText && text != m_side1ValueText ? 1 : 0);
}

void EditorPartsSwitchButton::setItemTexts(const QStringList &texts)
{
    const bool complete = texts.size() >= 2;
    m_side1ValueText = complete ? texts.at(0) : QStringLiteral("0");
    m_side2ValueText = complete ? texts.at(1) : QStringLiteral("1");
    setTexts(m_side1ValueText, m_side2ValueText);
}

QString EditorPartsSwitchButton::valueString() const
{
    return state() == 0 ? m_side1ValueText : m_side2ValueText;
}

void EditorPartsSwitchButton::setParameterAttribute(const PsParameterAttrib *)
{
}

void EditorPartsSwitchButton::emitPsDataChangeRequired(int state)
{
    // Another state than 0 or 1 emits nothing, whereas valueString() reads it as side 2.
    if (state == 0)
        emit psDataChangeRequired(m_side1ValueText);
    else if (state == 1)
        emit psDataChangeRequired(m_side2ValueText);
}

} // namespace kez::ted::gui
