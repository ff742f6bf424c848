#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QAbstractSlider;

namespace kez::ted::gui {

class EditorPartsMixin;

// The drag bookkeeping of the slider-like parts, a further base beside
// EditorPartsMixin. At a press each slider part the edit affects (the part,
// its linked partners and the parts changing with them) remembers the value
// stored for it. While any of them is held the parts report their edits
// unfinished, so the editor stores and sends every value but records no
// undo step; at the release the editor records that one step, from the
// remembered values to the stored ones, without storing or sending anything
// again. A release forgets the remembered values, so no later edit can take a
// stale one.
// GUI thread only.
class EditorPartsSliderMixin
{
public:
    EditorPartsSliderMixin();
    EditorPartsSliderMixin(const EditorPartsSliderMixin &) = delete;
    EditorPartsSliderMixin &operator=(const EditorPartsSliderMixin &) = delete;
    virtual ~EditorPartsSliderMixin();

    // The stored value text becomes the pressed value of this part alone,
    // as at a press: an editor that drives the part from another control
    // renews its value before the change this way.
    void savePressedValue();
    // The stored value text becomes the pressed value of this part and of
    // every slider part affected by it.
    void savePressedValues();
    // True when the stored value text of this part, or of a slider part it
    // affects that has a pressed value, differs from that pressed value, and
    // for an object that is no editor part.
    bool isChangedSincePress() const;
    // False while this slider, the slider of any part it affects or one of
    // the parts held together with it is held down, and for an object that is
    // no editor part on a slider widget.
    bool isDragFinished() const;
    // Replaces the list of parts held together with this one: controls that
    // drive this part's value from elsewhere, so that while one of them is
    // dragged this part keeps its pressed value for the step of that drag.
    // Parts on other widgets than sliders are ignored.
    void setPartsHeldTogether(const QList<EditorPartsMixin *> &parts);
    QString pressedValue() const { return m_pressedValue; }

protected:
    // The value before a change: once the drag is finished, the pressed
    // value, which serves exactly one undo step; otherwise `current`.
    QString takePressedValue(const QString &current) const;
    // Forgets the pressed values of this part and of every slider part it affects.
    void clearPressedValues();
    // At a release: when anything changed since the press, the editor records
    // the drag as one undo step; then the pressed values are forgotten.
    void finishDrag();

private:
    EditorPartsMixin *part() const;
    // This part and the parts it affects, as known to its editor.
    QList<EditorPartsMixin *> affectedParts() const;
    QString storedValueText(EditorPartsMixin *part) const;

    mutable QString m_pressedValue;
    QList<QPointer<QAbstractSlider>> m_heldTogether;
};

} // namespace kez::ted::gui
