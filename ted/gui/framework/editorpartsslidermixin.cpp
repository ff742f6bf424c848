/*
 * Lets a whole slider drag become one undo step by remembering the value text stored at the press.
 * finishDrag() compares that text with the one the container holds at the release, has the editor
 * record the step if they differ, and then clears it. Saving, comparing and clearing reach the
 * other parts through affectedParts(), and a dynamic_cast skips those that are no slider parts.
 * Clearing has to come last, because the pressed texts serve as the values before the change while
 * the step is recorded.
 */
#include "editorpartsslidermixin.h"

#include "editorpartsmixin.h"
#include "editorwidgetbase.h"
#include "psdatacontainer.h"

#include <QAbstractSlider>

#include <algorithm>
#include <utility>

namespace kez::ted::gui {

namespace {

bool isHeldDown(EditorPartsMixin *part)
{
    const auto *slider = qobject_cast<const QAbstractSlider *>(part->widget());
    return slider && slider->isSliderDown();
}

} // namespace

EditorPartsSliderMixin::EditorPartsSliderMixin() = default;

EditorPartsSliderMixin::~EditorPartsSliderMixin() = default;

void EditorPartsSliderMixin::savePressedValue()
{
    m_pressedValue = storedValueText(part());
}

void EditorPartsSliderMixin::savePressedValues()
{
    for (EditorPartsMixin *each : affectedParts()) {
        if (auto *slider = dynamic_cast<EditorPartsSliderMixin *>(each))
            slider->m_pressedValue = storedValueText(each);
    }
}

bool EditorPartsSliderMixin::isChangedSincePress() const
{
    EditorPartsMixin *self = part();
    // For this part itself an empty pressed value is not skipped: with nothing saved, a stored
    // text that is not empty counts as a change.
    if (!self || storedValueText(self) != m_pressedValue)
        return true;
    // A part that changes with this one, or a linked partner, may have changed
    // while this part's own text came back to its pressed value.
    const QList<EditorPartsMixin *> affected = affectedParts();
    return std::any_of(affected.cbegin(), affected.cend(), [this](EditorPartsMixin *each) {
        const auto *slider = dynamic_cast<const EditorPartsSliderMixin *>(each);
        return slider && slider != this && !slider->m_pressedValue.isEmpty()
            && storedValueText(each) != slider->m_pressedValue;
    });
}

bool EditorPartsSliderMixin::isDragFinished() const
{
    EditorPartsMixin *self = part();
    if (!self || !qobject_cast<const QAbstractSlider *>(self->widget()))
        return false;
    const QList<EditorPartsMixin *> affected = affectedParts();
    if (std::any_of(affected.cbegin(), affected.cend(), isHeldDown))
        return false;
    // The list holds guarded pointers, so a slider deleted in the meantime reads as null and no
    // longer holds the step back.
    return std::none_of(m_heldTogether.cbegin(), m_heldTogether.cend(),
                        [](const QPointer<QAbstractSlider> &slider) { return slider && slider->isSliderDown(); });
}

void EditorPartsSliderMixin::setPartsHeldTogether(const QList<EditorPartsMixin *> &parts)
{
    m_heldTogether.clear();
    for (EditorPartsMixin *each : parts) {
        if (auto *slider = each ? qobject_cast<QAbstractSlider *>(each->widget()) : nullptr)
            m_heldTogether.append(slider);
    }
}

QString EditorPartsSliderMixin::takePressedValue(const QString &current) const
{
    const EditorPartsMixin *self = part();
    if (!self || !self->isEditFinished() || m_pressedValue.isEmpty())
        return current;
    // Emptying the member from a const method is why it is mutable. A second call in the same
    // release returns current.
    return std::exchange(m_pressedValue, QString());
}

void EditorPartsSliderMixin::clearPressedValues()
{
    for (EditorPartsMixin *each : affectedParts()) {
        if (auto *slider = dynamic_cast<EditorPartsSliderMixin *>(each))
            slider->m_pressedValue.clear();
    }
}

void EditorPartsSliderMixin::finishDrag()
{
    EditorPartsMixin *self = part();
    // Pressed at "64", dragged to "80" and back to "64" records nothing, unless an affected slider
    // part ended on another text.
    if (self && self->editor() && isChangedSincePress())
        self->editor()->recordFinishedEdit(self);
    clearPressedValues();
}

EditorPartsMixin *EditorPartsSliderMixin::part() const
{
    // Neither base derives from the other, so the cast goes through the complete object and gives
    // null where that is no editor part.
    return dynamic_cast<EditorPartsMixin *>(const_cast<EditorPartsSliderMixin *>(this));
}

QList<EditorPartsMixin *> EditorPartsSliderMixin::affectedParts() const
{
    EditorPartsMixin *self = part();
    if (!self)
        return {};
    if (!self->editor())
        return {self};
    return self->editor()->partsAffectedBy(self);
}

QString EditorPartsSliderMixin::storedValueText(EditorPartsMixin *each) const
{
    const EditorPartsMixin *self = part();
    const data::PsDataContainer *container = self && self->editor() ? self->editor()->psDataContainer() : nullptr;
    if (!container || !each)
        return {};
    // The text is read from this part's container, also for a part that belongs to another editor.
    return container->valueText(each->psDataKey(container));
}

} // namespace kez::ted::gui
