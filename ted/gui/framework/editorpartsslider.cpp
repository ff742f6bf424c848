/*
 * Turns slider movement into value texts: a change of the value, by drag, wheel or code, runs
 * through valueChanged() to emitPsDataChangeRequired(). Press and release are handed to the drag
 * bookkeeping, which isEditFinished() and valueBeforeChange() consult, so that a change in
 * mid-drag can be told from a finished one.
 */
#include "editorpartsslider.h"

#include "sliderattributes.h"

#include <QCursor>
#include <QToolTip>
#include <QWheelEvent>

namespace kez::ted::gui {

EditorPartsSlider::EditorPartsSlider(QWidget *parent)
    : QSlider(parent)
{
    connect(this, &QAbstractSlider::valueChanged, this, &EditorPartsSlider::emitPsDataChangeRequired);
    connect(this, &QAbstractSlider::sliderPressed, this, &EditorPartsSlider::onSliderPressed);
    connect(this, &QAbstractSlider::sliderReleased, this, &EditorPartsSlider::onSliderReleased);
}

void EditorPartsSlider::setValueFromString(const QString &text)
{
    // Setting the value already held emits nothing, as QSlider reports only real changes.
    setValue(text.toInt(nullptr, 10));
}

void EditorPartsSlider::setItemTexts(const QStringList &)
{
}

QString EditorPartsSlider::valueString() const
{
    return QString::number(value());
}

void EditorPartsSlider::setParameterAttribute(const PsParameterAttrib *attrib)
{
    if (!attrib)
        return;
    applyRangeAndDefault(this, *attrib);
    m_displayOffset = sliderInt(attrib->displayOffset);
}

bool EditorPartsSlider::isEditFinished() const
{
    return isDragFinished();
}

QString EditorPartsSlider::valueBeforeChange() const
{
    return takePressedValue(EditorPartsMixin::valueBeforeChange());
}

void EditorPartsSlider::wheelEvent(QWheelEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        QSlider::wheelEvent(event);
        return;
    }
    // Only the sign counts: deltas of 15 and 120 both go from 10 to 11. A step past either end of
    // the range is clamped, so nothing is emitted.
    setValue(delta < 0 ? value() - 1 : value() + 1);
    event->accept();
}

void EditorPartsSlider::emitPsDataChangeRequired(int value)
{
    if (isVisible()) {
        const QPoint cursor = QCursor::pos();
        const QPoint at = rect().contains(mapFromGlobal(cursor)) ? cursor : mapToGlobal(QPoint(0, 0));
        // Widened to 64 bits before the subtraction so that extreme values cannot overflow; value
        // 64 with offset 64 shows 0.
        QToolTip::showText(at, QString::number(qint64(value) - m_displayOffset), this);
    }
    emit psDataChangeRequired(QString::number(value));
}

void EditorPartsSlider::onSliderPressed()
{
    savePressedValues();
}

void EditorPartsSlider::onSliderReleased()
{
    finishDrag();
}

} // namespace kez::ted::gui
