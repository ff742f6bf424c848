#pragma once

#include "editorpartsdial.h"
#include "editorpartsslidermixin.h"

#include <QTimer>

#include <memory>

namespace kez::ted::gui {

class SimpleFaderLineEdit;

// The dial the unit forms place: an editor-part dial with a readout of the
// shown value painted over it, a pop-up input box, and the drag bookkeeping
// that makes one whole drag one undo step.
//
// The input box is a pop-up window centred over the dial, showing value -
// display offset; a typed number plus the offset becomes the value (clamped
// into the range), Up and Down step by 1, and Escape or an entry that is no
// number keeps the value. It opens from "Show Input Box" in the part's
// context menu and closes when the entry finishes, on a click outside it, on
// a release of any but the right button on the dial and half a second after
// a wheel turn. In view mode it stays open, as a plain child over the dial
// that grabs nothing, so that the boxes of all dials can be used at once.
// GUI thread only.
class EditorPartsDial2 : public EditorPartsDial, public EditorPartsSliderMixin
{
    Q_OBJECT
public:
    static constexpr int HideIntervalMs = 500;

    explicit EditorPartsDial2(QWidget *parent = nullptr);
    ~EditorPartsDial2() override;

    void setViewMode(bool on) override;
    // Adds "Show Input Box" to the part's context menu.
    void onRegistered() override;
    bool isEditFinished() const override;
    QString valueBeforeChange() const override;

    bool isViewMode() const { return m_viewMode; }
    // The input box, made on first use.
    SimpleFaderLineEdit *lineEdit() const;
    const QTimer *hideTimer() const { return &m_hideTimer; }

public Q_SLOTS:
    // The press or release of another widget that drives this dial.
    void performSliderPress();
    void performSliderRelease();

protected Q_SLOTS:
    void onDialValueChanged(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void onLineEditKeyPressed(int key);
    void onLineEditEditingFinished();
    void hideLineEdit();
    void showLineEdit();
    void onSliderPressed();
    void onSliderReleased();

private:
    void createLineEdit();
    QString shownText(int value) const;
    // Sizes the box to the dial's width and centres it over the dial.
    void placeLineEdit();

    std::unique_ptr<SimpleFaderLineEdit> m_lineEdit;
    QTimer m_hideTimer;
    bool m_viewMode = false;
};

} // namespace kez::ted::gui
