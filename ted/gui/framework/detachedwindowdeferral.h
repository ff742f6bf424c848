#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace kez::ted::gui {

// While one lives, EditorWidgetBase::addDetachedChildEditor() leaves its
// children hidden plain widgets of their editor; when it ends, each one still
// hidden there becomes the hidden window it would have become at once.
// Children that their owner places elsewhere meanwhile (a tab page, a row)
// never turn into windows: each switch to a window and back reparents a
// styled subtree and restyles all of it. Children made windows before they
// were set up (EditorWidgetBase::addChildEditorWindow()) get, at the same
// moment, the style change that turning into a window then brings, if they
// still are windows of their editor. The innermost live one keeps the
// children; GUI thread only.
class DetachedWindowDeferral
{
public:
    DetachedWindowDeferral();
    ~DetachedWindowDeferral();
    DetachedWindowDeferral(const DetachedWindowDeferral &) = delete;
    DetachedWindowDeferral &operator=(const DetachedWindowDeferral &) = delete;

    // Hides `child` and keeps it for the end of the live deferral, if any;
    // false when none lives and the caller makes the window itself.
    static bool defer(QWidget *child);
    // Keeps `window`, already a window, for the style change at the end of
    // the live deferral, if any; false when none lives and the caller sends
    // it itself.
    static bool deferStyleChange(QWidget *window);

private:
    static bool keep(QWidget *child, bool isWindow);

    DetachedWindowDeferral *m_outer;
    QList<QPointer<QWidget>> m_children;
    QList<QPointer<QWidget>> m_owners;
    QList<bool> m_windows;
};

} // namespace kez::ted::gui
