#pragma once

#include <QComboBox>
#include <QEvent>
#include <QSize>

#include <functional>

class QStyleOptionComboBox;

namespace kez::ted::gui {

// The size hint and minimum size hint of one combo box, computed by
// QComboBox's own rule and kept exactly as long as QComboBox keeps its own,
// but with the widths of the item texts taken from a table that all boxes
// share: an editor page holds hundreds of boxes with the same long lists, and
// every restyle of a box made QComboBox measure each of its texts again.
// QComboBox drops both hints at a style change (on macOS also at a size
// change of the widget); the size hint alone at a font change, at the first
// show under AdjustToContentsOnFirstShow, and at a change of the size adjust
// policy, of the icon size or (not under AdjustToContentsOnFirstShow) of the
// minimum contents length. Those setters are not virtual: their changes are
// noticed at the next request. Under AdjustToContents, where each change of
// the items drops the size hint too, the size hint is QComboBox's own.
class ComboBoxSizeHints
{
public:
    // Fills the box's style option (QComboBox::initStyleOption() is protected).
    using StyleOptionInit = std::function<void(QStyleOptionComboBox *)>;

    QSize sizeHint(const QComboBox &box, const StyleOptionInit &initOption);
    QSize minimumSizeHint(const QComboBox &box, const StyleOptionInit &initOption);

    // Called by the box before QComboBox handles the event.
    void changeEvent(QEvent::Type type);
    void showEvent(const QComboBox &box);

private:
    // A hint and the settings it was computed with; an invalid size is none.
    struct Kept
    {
        QSize size;
        QComboBox::SizeAdjustPolicy policy = QComboBox::AdjustToContentsOnFirstShow;
        int minimumContentsLength = 0;
        QSize iconSize;
    };

    static bool settingsChanged(const Kept &kept, const QComboBox &box);
    static QSize compute(const QComboBox &box, bool sizeHint, const StyleOptionInit &initOption);
    static void keep(Kept &kept, const QComboBox &box, const QSize &size);

    Kept m_sizeHint;
    Kept m_minimumSizeHint;
    bool m_shownOnce = false;
};

} // namespace kez::ted::gui
