#pragma once

#include "editorpartsmixin.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <limits>
#include <memory>

namespace Ui {
class SimpleFader;
}

namespace kez::ted::gui {

// A compact entry for an unsigned 64-bit number: a line edit and a drag strip.
// Dragging the strip sideways, turning the wheel over the fader, Up and Down
// in the line edit, or a typed number and Return change the value, which
// always stays within [minimum, maximum]; steps saturate at 0 and 2^64 - 1.
//
// The line edit shows value - display offset, in decimal or upper-case
// hexadecimal, and typed numbers are read in that base and offset. The value
// texts the fader stores and emits are always the raw value in decimal.
// Every change is emitted at once, except while the strip is dragged: then at
// most one value per 100 ms goes out, and the last one 200 ms after the last
// move that did not emit.
class SimpleFader : public QWidget, public EditorPartsMixin
{
    Q_OBJECT
public:
    static constexpr quint64 MaxValue = std::numeric_limits<quint64>::max();
    static constexpr int EmitIntervalMs = 100;
    enum DisplayBase { Decimal = 0, Hexadecimal = 1 };

    explicit SimpleFader(QWidget *parent = nullptr);
    ~SimpleFader() override;

    // A decimal number; any other text gives the default value.
    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &texts) override;
    QString valueString() const override;
    // Range, display offset, value and default value from the record.
    void setParameterAttribute(const PsParameterAttrib *attrib) override;

    quint64 value() const { return m_value; }
    quint64 minimum() const { return m_minimum; }
    quint64 maximum() const { return m_maximum; }
    quint64 defaultValue() const { return m_defaultValue; }
    void setDefaultValue(quint64 value) { m_defaultValue = value; }
    qint64 displayOffset() const { return m_displayOffset; }
    void setDisplayOffset(qint64 offset);
    int displayBase() const { return m_displayBase; }
    // 0 decimal, 1 hexadecimal; other bases are ignored.
    void setDisplayBase(int base);

    // Shows the value, clamped into the range, and emits it, changed or not.
    void setValue(quint64 value);
    // Ignored when maximum < minimum; else the value is set again, clamped.
    void setRange(quint64 minimum, quint64 maximum);
    // Ignored when above the maximum; a value below it is raised to it.
    void setMinimum(quint64 minimum);
    // Ignored when below the minimum; a value above it is lowered to it.
    void setMaximum(quint64 maximum);

    // Value change per unit of drag movement and per wheel notch; 1 by default.
    // The Up and Down keys always step by 1.
    void setDragStep(int step) { m_dragStep = step; }
    int dragStep() const { return m_dragStep; }
    void setWheelStep(int step) { m_wheelStep = step; }
    int wheelStep() const { return m_wheelStep; }

    // value + step, saturating at 0 and MaxValue.
    static quint64 addClamped(quint64 value, qint64 step);

Q_SIGNALS:
    void valueChanged(quint64 value);
    void valueChanged(const QString &value);
    void psDataChangeRequired(const QString &value);

protected:
    void wheelEvent(QWheelEvent *event) override;

private Q_SLOTS:
    void setValueByDrag(int dx);
    void setValueByLineEdit();
    void setValueByLineEditKeyEvent(int key);
    void changeLineEditTextColor();
    void resetLineEditTextColor();
    void timerSlot();

private:
    static constexpr int KeyStep = 1;

    // Clamps, keeps and shows the value; returns what was kept.
    quint64 showValue(quint64 value);
    void emitValue(quint64 value);
    void setValueThrottled(quint64 value);
    void setTextColor(const QColor &color);
    QString displayText(quint64 value) const;
    // The value a typed text names; false when it is no number in the base.
    bool readTyped(const QString &text, quint64 *value) const;

    std::unique_ptr<Ui::SimpleFader> m_ui;
    quint64 m_maximum = 100;
    quint64 m_minimum = 0;
    quint64 m_value = 0;
    quint64 m_defaultValue = 0;
    qint64 m_displayOffset = 0;
    int m_displayBase = Decimal;
    int m_dragStep = 1;
    int m_wheelStep = 1;
    QElapsedTimer m_emitClock;
    QTimer m_emitTimer;
    quint64 m_pendingValue = 0;
    QColor m_normalTextColor;
};

} // namespace kez::ted::gui
