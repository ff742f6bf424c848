/*
 * Maps a two-state lamp to a pair of value texts and back. An incoming text is turned into a state
 * by setValueFromString(), and a state change goes out as the matching text through
 * psDataChangeRequired().
 */
#include "editorpartsilluminatedswitchbutton.h"

#include "psparameterattrib.h"

namespace kez::ted::gui {

EditorPartsIlluminatedSwitchButton::EditorPartsIlluminatedSwitchButton(QWidget *parent)
    : IlluminatedSwitchButton(parent)
{
    connect(this, qOverload<bool>(&IlluminatedSwitchButton::stateChanged), this,
            &EditorPartsIlluminatedSwitchButton::emitPsDataChangeRequired);
}

void EditorPartsIlluminatedSwitchButton::setValueFromString(const QString &text)
{
    // The value texts are compared first and with their case, so they win over the fixed words:
    // with the items "Yes" and "No", the text "No" lights the lamp while "no" turns it off.
    if (text == m_onValueText)
        setState(true);
    else if (text == m_offValueText)
        setState(false);
    else
        setState(!offValueTexts().contains(text.toLower()));
}

void EditorPartsIlluminatedSwitchButton::setItemTexts(const QStringList &texts)
{
    // The state stays as it is, so valueString() may return another text afterwards without any
    // signal.
    const bool complete = texts.size() >= 2;
    m_offValueText = complete ? texts.at(0) : QStringLiteral("0");
    m_onValueText = complete ? texts.at(1) : QStringLiteral("1");
}

QString EditorPartsIlluminatedSwitchButton::valueString() const
{
    return valueStringOf(state());
}

void EditorPartsIlluminatedSwitchButton::setParameterAttribute(const PsParameterAttrib *attrib)
{
    if (attrib)
        setState(attrib->defaultValue != 0);
}

QString EditorPartsIlluminatedSwitchButton::valueStringOf(bool on) const
{
    return on ? m_onValueText : m_offValueText;
}

const QStringList &EditorPartsIlluminatedSwitchButton::offValueTexts()
{
    // Entries must be lower case, because the lookup lowers only the incoming text.
    static const QStringList texts{QStringLiteral("unchecked"), QStringLiteral("ng"), QStringLiteral("no"),
                                   QStringLiteral("0"),         QStringLiteral("x"),  QStringLiteral("false"),
                                   QStringLiteral("off"),       QStringLiteral("")};
    return texts;
}

void EditorPartsIlluminatedSwitchButton::emitPsDataChangeRequired(bool on)
{
    emit psDataChangeRequired(valueStringOf(on));
}

} // namespace kez::ted::gui
