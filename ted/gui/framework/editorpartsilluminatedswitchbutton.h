#pragma once

#include "editorpartsmixin.h"
#include "illuminatedswitchbutton.h"

namespace kez::ted::gui {

// The lamp part: the on value text while lit, else the off value text ("1"
// and "0" until item texts replace them). A text matching neither value text
// turns the lamp off when, lower-cased, it is one of offValueTexts(), and on
// otherwise, so nothing is ever refused.
class EditorPartsIlluminatedSwitchButton : public IlluminatedSwitchButton, public EditorPartsMixin
{
    Q_OBJECT
public:
    explicit EditorPartsIlluminatedSwitchButton(QWidget *parent = nullptr);

    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    // Item 0 is the off text and item 1 the on text; a list of fewer than two
    // items counts as "0", "1". The look is not touched.
    void setItemTexts(const QStringList &texts) override;
    // Whatever the inverted flag shows.
    QString valueString() const override;
    // The record's default turns the lamp on or off.
    void setParameterAttribute(const PsParameterAttrib *attrib) override;

    QString valueStringOf(bool on) const;
    // "unchecked", "ng", "no", "0", "x", "false", "off" and "".
    static const QStringList &offValueTexts();

signals:
    void psDataChangeRequired(const QString &value);

private slots:
    void emitPsDataChangeRequired(bool on);

private:
    QString m_offValueText = QStringLiteral("0");
    QString m_onValueText = QStringLiteral("1");
};

} // namespace kez::ted::gui
