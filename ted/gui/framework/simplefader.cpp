/*
 * Keeps one clamped unsigned number and turns drags, wheel turns, keys and typed text into new
 * values of it. Input ends in setValue(), or in setValueThrottled() for drags; both store and
 * display through showValue() and report through emitValue(). displayText() and readTyped() are
 * opposite conversions between the raw value and the shown text, so a change to base or offset
 * handling has to be made in both. A clock, a single-shot timer and the pending value together
 * limit how often a drag reports.
 */
#include "simplefader.h"

#include "psparameterattrib.h"
#include "ui_simplefader.h"

#include <QWheelEvent>

#include <algorithm>

namespace kez::ted::gui {

namespace {

constexpr int LineEditMinimumWidth = 36;

// base + magnitude, or base - magnitude when negative, saturating.
quint64 saturatingSum(quint64 base, bool negative, quint64 magnitude)
{
    if (negative)
        return base < magnitude ? 0 : base - magnitude;
    // Compares with the room left below MaxValue, because base + magnitude itself could wrap.
    return SimpleFader::MaxValue - base < magnitude ? SimpleFader::MaxValue : base + magnitude;
}

quint64 magnitudeOf(qint64 number)
{
    // Negating the lowest qint64 directly would overflow; adding 1 first gives 2^63 - 1, and the
    // final + 1 happens unsigned.
    return number < 0 ? quint64(-(number + 1)) + 1 : quint64(number);
}

int numberBase(int displayBase)
{
    return displayBase == SimpleFader::Hexadecimal ? 16 : 10;
}

} // namespace

SimpleFader::SimpleFader(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SimpleFader>())
{
    m_ui->setupUi(this);
    m_ui->lineEdit->setMinimumWidth(LineEditMinimumWidth);
    // Read before any edit can turn the text red; resetLineEditTextColor() goes back to this
    // colour.
    m_normalTextColor = m_ui->lineEdit->palette().color(QPalette::Current, QPalette::Text);
    m_emitClock.start();
    m_emitTimer.setSingleShot(true);
    m_emitTimer.setInterval(2 * EmitIntervalMs);

    connect(m_ui->tracker, &MouseTracker::tracking, this, &SimpleFader::setValueByDrag);
    // textEdited fires for user edits but not for setText(), so showValue() never colours the text
    // red.
    connect(m_ui->lineEdit, &QLineEdit::textEdited, this, &SimpleFader::changeLineEditTextColor);
    connect(m_ui->lineEdit, &QLineEdit::returnPressed, this, &SimpleFader::setValueByLineEdit);
    connect(m_ui->lineEdit, &SimpleFaderLineEdit::keyPressed, this, &SimpleFader::setValueByLineEditKeyEvent);
    connect(this, qOverload<const QString &>(&SimpleFader::valueChanged), this,
            &SimpleFader::psDataChangeRequired);
    connect(&m_emitTimer, &QTimer::timeout, this, &SimpleFader::timerSlot);
    // Fills the line edit without emitting.
    showValue(m_value);
}

SimpleFader::~SimpleFader() = default;

// --- editor part -------------------------------------------------------------

void SimpleFader::setValueFromString(const QString &text)
{
    bool ok = false;
    const quint64 number = text.toULongLong(&ok, 10);
    setValue(ok ? number : m_defaultValue);
}

void SimpleFader::setItemTexts(const QStringList &)
{
}

QString SimpleFader::valueString() const
{
    return QString::number(m_value);
}

void SimpleFader::setParameterAttribute(const PsParameterAttrib *attrib)
{
    if (!attrib)
        return;
    // The range comes before the value, or the default would be clamped into the old range: 500
    // would end as 100 in the initial 0 to 100. setRange() and setValue() both emit, so listeners
    // get the old value clamped first, then the default.
    setRange(attrib->min, attrib->max);
    setDisplayOffset(qint64(attrib->displayOffset));
    setValue(attrib->defaultValue);
    m_defaultValue = attrib->defaultValue;
}

// --- value, range and display ------------------------------------------------

void SimpleFader::setDisplayOffset(qint64 offset)
{
    m_displayOffset = offset;
    showValue(m_value);
}

void SimpleFader::setDisplayBase(int base)
{
    if (base != Decimal && base != Hexadecimal)
        return;
    m_displayBase = base;
    showValue(m_value);
}

void SimpleFader::setValue(quint64 value)
{
    // The value is stored before the signals go out, so a slot that calls value() reads the new
    // one.
    const quint64 kept = showValue(value);
    // An immediate emission supersedes one a drag left pending.
    m_emitTimer.stop();
    emitValue(kept);
    m_pendingValue = kept;
}

void SimpleFader::setRange(quint64 minimum, quint64 maximum)
{
    if (maximum < minimum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    setValue(m_value);
}

void SimpleFader::setMinimum(quint64 minimum)
{
    if (minimum > m_maximum)
        return;
    m_minimum = minimum;
    if (m_value < minimum)
        setValue(minimum);
}

void SimpleFader::setMaximum(quint64 maximum)
{
    if (maximum < m_minimum)
        return;
    m_maximum = maximum;
    if (m_value > maximum)
        setValue(maximum);
}

quint64 SimpleFader::addClamped(quint64 value, qint64 step)
{
    return saturatingSum(value, step < 0, magnitudeOf(step));
}

quint64 SimpleFader::showValue(quint64 value)
{
    // std::clamp needs m_minimum <= m_maximum; the range setters keep this by ignoring reversed
    // limits.
    m_value = std::clamp(value, m_minimum, m_maximum);
    m_ui->lineEdit->setText(displayText(m_value));
    return m_value;
}

QString SimpleFader::displayText(quint64 value) const
{
    // value - offset, exactly, as a sign and a magnitude.
    const quint64 offset = magnitudeOf(m_displayOffset);
    bool negative = false;
    quint64 magnitude = 0;
    if (m_displayOffset < 0) {
        magnitude = saturatingSum(value, false, offset);
    } else {
        // Comparing first keeps the unsigned subtraction from wrapping: value 10 with offset 64
        // gives magnitude 54 and the text "-54".
        negative = value < offset;
        magnitude = negative ? offset - value : value - offset;
    }
    QString digits = QString::number(magnitude, numberBase(m_displayBase));
    if (m_displayBase == Hexadecimal)
        digits = digits.toUpper();
    return negative ? QLatin1Char('-') + digits : digits;
}

bool SimpleFader::readTyped(const QString &text, quint64 *value) const
{
    const QString trimmed = text.trimmed();
    // The sign is taken off by hand because toULongLong() refuses negative numbers.
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    bool ok = false;
    const quint64 magnitude = (negative ? trimmed.mid(1) : trimmed).toULongLong(&ok, numberBase(m_displayBase));
    if (!ok)
        return false;
    // offset + typed number, saturating.
    const quint64 offset = magnitudeOf(m_displayOffset);
    // With offset 64, "-54" gives 64 - 54 = 10. With offset -1, "11" gives 11 - 1 = 10, and a
    // negative entry would fall below zero, so it gives 0.
    if (m_displayOffset >= 0)
        *value = saturatingSum(offset, negative, magnitude);
    else
        *value = negative ? 0 : saturatingSum(magnitude, true, offset);
    return true;
}

// --- emitting ------------------------------------------------------------------

void SimpleFader::emitValue(quint64 value)
{
    resetLineEditTextColor();
    Q_EMIT valueChanged(value);
    Q_EMIT valueChanged(QString::number(value));
}

void SimpleFader::setValueThrottled(quint64 value)
{
    const quint64 kept = showValue(value);
    // A move more than 100 ms after the last immediate drag emission goes out at once. An earlier
    // one restarts the 200 ms timer, so the timer fires only after the moves pause. The display
    // follows in both cases.
    if (m_emitClock.elapsed() > EmitIntervalMs) {
        m_emitClock.restart();
        m_emitTimer.stop();
        emitValue(kept);
    } else {
        m_emitTimer.start();
    }
    // Kept for timerSlot(); later moves overwrite it, so the timer sends the newest value.
    m_pendingValue = kept;
}

void SimpleFader::timerSlot()
{
    emitValue(m_pendingValue);
}

// --- input ---------------------------------------------------------------------

void SimpleFader::setValueByDrag(int dx)
{
    // Widened before multiplying so that the product cannot overflow int. A dx of -3 with step 5
    // takes 10 to 0, and showValue() then applies the minimum.
    setValueThrottled(addClamped(m_value, qint64(dx) * m_dragStep));
}

void SimpleFader::wheelEvent(QWheelEvent *event)
{
    // One event makes one step, however large its delta.
    setValue(addClamped(m_value, event->angleDelta().y() < 0 ? -qint64(m_wheelStep) : qint64(m_wheelStep)));
    // Accepting keeps the event from going on to a parent, such as a scroll area that would
    // scroll.
    event->accept();
}

void SimpleFader::setValueByLineEditKeyEvent(int key)
{
    if (key == Qt::Key_Up)
        setValue(addClamped(m_value, KeyStep));
    else if (key == Qt::Key_Down)
        setValue(addClamped(m_value, -KeyStep));
}

void SimpleFader::setValueByLineEdit()
{
    quint64 typed = 0;
    // A text that is no number shows the value again.
    setValue(readTyped(m_ui->lineEdit->text(), &typed) ? typed : m_value);
}

void SimpleFader::changeLineEditTextColor()
{
    // Red marks typed text not yet taken over; emitValue() restores the normal colour.
    setTextColor(QColor(255, 0, 0));
}

void SimpleFader::resetLineEditTextColor()
{
    setTextColor(m_normalTextColor);
}

void SimpleFader::setTextColor(const QColor &color)
{
    QPalette palette = m_ui->lineEdit->palette();
    palette.setBrush(QPalette::All, QPalette::Text, color);
    m_ui->lineEdit->setPalette(palette);
}

} // namespace kez::ted::gui
