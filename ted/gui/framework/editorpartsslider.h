#pragma once

#include "editorpartsmixin.h"
#include "editorpartsslidermixin.h"

#include <QSlider>

namespace kez::ted::gui {

// The linear counterpart of the dial part, with the same drag bookkeeping:
// one whole drag is one undo step. Its value texts are the raw value in
// decimal; a text that is no number gives 0, clamped into the range. Each
// value change shows value - display offset as a tool tip. Each wheel event
// takes the focus and moves the value by exactly 1. GUI thread only.
class EditorPartsSlider : public QSlider, public EditorPartsMixin, public EditorPartsSliderMixin
{
    Q_OBJECT
public:
    explicit EditorPartsSlider(QWidget *parent = nullptr);

    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &texts) override;
    QString valueString() const override;
    // Range, value and display offset from the record.
    void setParameterAttribute(const PsParameterAttrib *attrib) override;
    bool isEditFinished() const override;
    QString valueBeforeChange() const override;

    int displayOffset() const { return m_displayOffset; }
    void setDisplayOffset(int offset) { m_displayOffset = offset; }

Q_SIGNALS:
    void psDataChangeRequired(const QString &value);

protected:
    void wheelEvent(QWheelEvent *event) override;

private Q_SLOTS:
    void emitPsDataChangeRequired(int value);
    void onSliderPressed();
    void onSliderReleased();

private:
    int m_displayOffset = 0;
};

} // namespace kez::ted::gui
