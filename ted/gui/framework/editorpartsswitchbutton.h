#pragma once

#include "editorpartsmixin.h"
#include "standardguiswitchbutton.h"

namespace kez::ted::gui {

// The two-sided switch part: item 0 is the side-1 value text and label, item
// 1 the side-2 ones; a list of fewer than two items counts as "0", "1". The
// side-2 text selects side 2, every other text side 1. Like its base, a
// disabled part ignores values loaded into it.
class EditorPartsSwitchButton : public StandardGuiSwitchButton, public EditorPartsMixin
{
    Q_OBJECT
public:
    explicit EditorPartsSwitchButton(QWidget *parent = nullptr);

    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &texts) override;
    QString valueString() const override;
    void setParameterAttribute(const PsParameterAttrib *attrib) override;

signals:
    void psDataChangeRequired(const QString &value);

private slots:
    void emitPsDataChangeRequired(int state);

private:
    QString m_side1ValueText;
    QString m_side2ValueText;
};

} // namespace kez::ted::gui
