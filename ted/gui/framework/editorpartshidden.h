#pragma once

#include "editorpartsmixin.h"

#include <QWidget>

namespace kez::ted::gui {

// An invisible part that only holds a value text, for a parameter that an
// editor keeps in step with another part. It hides itself when built, so it
// stays hidden when its parent is shown. Item texts and the attribute record
// are ignored.
class EditorPartsHidden : public QWidget, public EditorPartsMixin
{
    Q_OBJECT
public:
    explicit EditorPartsHidden(QWidget *parent = nullptr);

    // Stores the text without emitting anything.
    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &texts) override;
    QString valueString() const override;
    void setParameterAttribute(const PsParameterAttrib *attrib) override;

public Q_SLOTS:
    // Stores the text and asks for it to be stored.
    void setData(const QString &text);

Q_SIGNALS:
    void psDataChangeRequired(const QString &value);

private:
    QString m_value;
};

} // namespace kez::ted::gui
