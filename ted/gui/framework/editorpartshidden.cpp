/*
 * Keeps a value text in memory, filled silently by setValueFromString() or with a signal by
 * setData().
 */
#include "editorpartshidden.h"

namespace kez::ted::gui {

EditorPartsHidden::EditorPartsHidden(QWidget *parent)
    : QWidget(parent)
{
    setVisible(false);
}

void EditorPartsHidden::setValueFromString(const QString &text)
{
    m_value = text;
}

void EditorPartsHidden::setItemTexts(const QStringList &)
{
}

QString EditorPartsHidden::valueString() const
{
    return m_value;
}

void EditorPartsHidden::setParameterAttribute(const PsParameterAttrib *)
{
}

void EditorPartsHidden::setData(const QString &text)
{
    m_value = text;
    // Emitted after the store, so a slot calling valueString() reads the new text.
    Q_EMIT psDataChangeRequired(text);
}

} // namespace kez::ted::gui
