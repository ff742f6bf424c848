/*
 * Lets a check box trade text values: incoming text sets the check state, and a changed state goes
 * out through psDataChangeRequired() as "1" or "0".
 */
#include "editorpartscheckbox.h"

namespace kez::ted::gui {

EditorPartsCheckBox::EditorPartsCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    // Qt emits stateChanged only when the state really changes, so setting an equal value sends
    // nothing.
    connect(this, &QCheckBox::stateChanged, this, &EditorPartsCheckBox::emitPsDataChangeRequired);
}

void EditorPartsCheckBox::setValueFromString(const QString &text)
{
    // The whole text must match: "NG" becomes "ng" and clears the box, while "00" checks it and
    // reads back as "1".
    setCheckState(falseValueTexts().contains(text.toLower()) ? Qt::Unchecked : Qt::Checked);
}

void EditorPartsCheckBox::setItemTexts(const QStringList &)
{
}

QString EditorPartsCheckBox::valueString() const
{
    return valueStringOf(checkState());
}

void EditorPartsCheckBox::setParameterAttribute(const PsParameterAttrib *)
{
}

QString EditorPartsCheckBox::valueStringOf(int state)
{
    return state == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
}

const QStringList &EditorPartsCheckBox::falseValueTexts()
{
    static const QStringList texts{QStringLiteral(""),   QStringLiteral("false"), QStringLiteral("x"),
                                   QStringLiteral("0"),  QStringLiteral("no"),    QStringLiteral("ng"),
                                   QStringLiteral("unchecked")};
    return texts;
}

void EditorPartsCheckBox::emitPsDataChangeRequired(int state)
{
    Q_EMIT psDataChangeRequired(valueStringOf(state));
}

} // namespace kez::ted::gui
