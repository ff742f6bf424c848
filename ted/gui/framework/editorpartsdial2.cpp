#include "editorpartsdial2.h"

#include "simplefaderlineedit.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace kez::ted::gui {

EditorPartsDial2::EditorPartsDial2(QWidget *parent)
    : EditorPartsDial(parent)
{
    connect(this, &QAbstractSlider::valueChanged, this, &EditorPartsDial2::onDialValueChanged);
    connect(this, &QAbstractSlider::sliderPressed, this, &EditorPartsDial2::onSliderPressed);
    connect(this, &QAbstractSlider::sliderReleased, this, &EditorPartsDial2::onSliderReleased);
    connect(&m_hideTimer, &QTimer::timeout, this, &EditorPartsDial2::hideLineEdit);
    m_hideTimer.setInterval(HideIntervalMs);
}

EditorPartsDial2::~EditorPartsDial2() = default;

SimpleFaderLineEdit *EditorPartsDial2::lineEdit() const
{
    if (!m_lineEdit)
        const_cast<EditorPartsDial2 *>(this)->createLineEdit();
    return m_lineEdit.get();
}

// A page holds hundreds of dials whose boxes are mostly never opened: each
// box is made when first needed, showing the dial's value.
void EditorPartsDial2::createLineEdit()
{
    m_lineEdit = std::make_unique<SimpleFaderLineEdit>();
    connect(m_lineEdit.get(), &SimpleFaderLineEdit::keyPressed, this, &EditorPartsDial2::onLineEditKeyPressed);
    connect(m_lineEdit.get(), &QLineEdit::editingFinished, this, &EditorPartsDial2::onLineEditEditingFinished);
    m_lineEdit->setWindowFlags(Qt::Popup);
    m_lineEdit->installEventFilter(this);
    m_lineEdit->hide();
    onDialValueChanged(value());
}

void EditorPartsDial2::setViewMode(bool on)
{
    if (on != m_viewMode) {
        SimpleFaderLineEdit *box = lineEdit();
        box->hide();
        // View mode shows the boxes of all dials at once. A pop-up grabs the
        // mouse, so only the last one shown could be clicked; as a plain
        // child over its dial every box stays usable.
        if (on)
            box->setParent(this, Qt::Widget);
        else
            box->setParent(nullptr, Qt::Popup);
    }
    m_viewMode = on;
    if (on)
        showLineEdit();
    else
        hideLineEdit();
}

void EditorPartsDial2::onRegistered()
{
    QAction *action = addContextAction(tr("Show Input Box"));
    connect(action, &QAction::triggered, this, &EditorPartsDial2::showLineEdit);
}

bool EditorPartsDial2::isEditFinished() const
{
    return isDragFinished();
}

QString EditorPartsDial2::valueBeforeChange() const
{
    return takePressedValue(EditorPartsDial::valueBeforeChange());
}

void EditorPartsDial2::performSliderPress()
{
    // Setting the slider down runs the press bookkeeping once, through sliderPressed().
    setSliderDown(true);
}

void EditorPartsDial2::performSliderRelease()
{
    setSliderDown(false);
}

void EditorPartsDial2::onDialValueChanged(int value)
{
    if (m_lineEdit)
        m_lineEdit->setText(shownText(value));
}

bool EditorPartsDial2::eventFilter(QObject *watched, QEvent *event)
{
    // A popup receives every press; one outside it closes the box.
    if (watched == m_lineEdit.get() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (!m_lineEdit->rect().contains(press->position().toPoint())) {
            hideLineEdit();
            return true;
        }
    }
    return EditorPartsDial::eventFilter(watched, event);
}

void EditorPartsDial2::mousePressEvent(QMouseEvent *event)
{
    EditorPartsDial::mousePressEvent(event);
    m_hideTimer.stop();
}

void EditorPartsDial2::mouseReleaseEvent(QMouseEvent *event)
{
    EditorPartsDial::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        lineEdit()->setFocus(Qt::OtherFocusReason);
    else
        hideLineEdit();
}

void EditorPartsDial2::wheelEvent(QWheelEvent *event)
{
    EditorPartsDial::wheelEvent(event);
    m_hideTimer.start();
}

void EditorPartsDial2::resizeEvent(QResizeEvent *event)
{
    EditorPartsDial::resizeEvent(event);
    // A dial on a page or in a window not shown yet gets its size only when
    // laid out; its view-mode box follows, so it stays centred over the dial.
    if (m_viewMode)
        placeLineEdit();
}

void EditorPartsDial2::paintEvent(QPaintEvent *event)
{
    EditorPartsDial::paintEvent(event);
    QPainter painter(this);
    const QString text = shownText(value());
    const QRect bounds = painter.boundingRect(rect(), Qt::AlignCenter, text);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 128));
    painter.drawEllipse(bounds);
    painter.setPen(QColor(0, 0, 0, 128));
    painter.drawText(rect(), Qt::AlignCenter, text);
}

void EditorPartsDial2::onLineEditKeyPressed(int key)
{
    switch (key) {
    case Qt::Key_Up:
        setValue(value() + 1);
        break;
    case Qt::Key_Down:
        setValue(value() - 1);
        break;
    case Qt::Key_Escape:
        // Losing the focus finishes an entry only after an edit, so the
        // empty entry is finished here: the value stays and the box closes.
        m_lineEdit->clear();
        m_lineEdit->clearFocus();
        onLineEditEditingFinished();
        break;
    default:
        break;
    }
}

void EditorPartsDial2::onLineEditEditingFinished()
{
    bool ok = false;
    const qint64 number = m_lineEdit->text().toLongLong(&ok, 10);
    if (ok) {
        // Clamped into the range, however large the typed number.
        const qint64 raw = std::clamp<qint64>(number, INT_MIN, INT_MAX) + displayOffset();
        setValue(int(std::clamp<qint64>(raw, INT_MIN, INT_MAX)));
    }
    hideLineEdit();
}

void EditorPartsDial2::hideLineEdit()
{
    if (!m_viewMode && m_lineEdit)
        m_lineEdit->hide();
}

void EditorPartsDial2::showLineEdit()
{
    placeLineEdit();
    onDialValueChanged(value());
    // A child box shows with its dial.
    if (isVisible() || !m_lineEdit->isWindow())
        m_lineEdit->show();
}

void EditorPartsDial2::placeLineEdit()
{
    SimpleFaderLineEdit *box = lineEdit();
    box->resize(width(), box->sizeHint().height());
    const QPoint corner((width() - box->width()) / 2, (height() - box->height()) / 2);
    box->move(box->isWindow() ? mapToGlobal(corner) : corner);
}

void EditorPartsDial2::onSliderPressed()
{
    savePressedValues();
}

void EditorPartsDial2::onSliderReleased()
{
    finishDrag();
}

QString EditorPartsDial2::shownText(int value) const
{
    return QString::number(qint64(value) - displayOffset());
}

} // namespace kez::ted::gui
