#pragma once

#include "editorpartsmixin.h"

#include <QCheckBox>

namespace kez::ted::gui {

// The on/off part: "1" when checked, "0" otherwise. Every text is accepted;
// the texts of falseValueTexts() in any letter case clear the box, all others set it.
class EditorPartsCheckBox : public QCheckBox, public EditorPartsMixin
{
    Q_OBJECT
public:
    explicit EditorPartsCheckBox(QWidget *parent = nullptr);

    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &texts) override;
    QString valueString() const override;
    void setParameterAttribute(const PsParameterAttrib *attrib) override;

    static QString valueStringOf(int state);
    // "", "false", "x", "0", "no", "ng", "unchecked".
    static const QStringList &falseValueTexts();

Q_SIGNALS:
    void psDataChangeRequired(const QString &value);

private Q_SLOTS:
    void emitPsDataChangeRequired(int state);
};

} // namespace kez::ted::gui
