#pragma once

#include <QHash>
#include <QList>
#include <QTabWidget>

class QLayout;
class QPoint;

namespace kez::dman::gui {

class DetachableWindow;

// A tab widget whose pages can be taken out into floating windows (the tab
// bar's context menu "Detach") and put back by closing the window. While a
// tab is detached its place shows "Detached.".
//
// A detached tab's window opens where its page was, at the size the page's
// contents ask for, within the screen.
//
// Properties the owners set: "ID" (string) on the tab widget, the stem of its
// tabs' settings keys; "RESIZE_AT_DETACH" (bool) on a page, to open its
// window at no less than the page's current size.
class DetachableTabWidget : public QTabWidget
{
    Q_OBJECT
    // QWidget's property again: the style sheet style reads it by name on every ancestor
    // of each widget it styles, and finds it here at once, not after fifty others.
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    explicit DetachableTabWidget(QWidget *parent = nullptr);
    ~DetachableTabWidget() override;

    // Every live tab widget, in order of construction.
    static const QList<DetachableTabWidget *> &instances();

    // Moves the page of tab `index` into a new window, shown when `show` is
    // set, sized and placed as the class comment says. An index that is
    // detached already or has no page is ignored.
    void detach(int index, bool show);
    bool isDetached(int index) const;
    // The window holding a detached tab's page, else the tab's page.
    QWidget *tabWindow(int index) const;
    // The settings key stem of tab `index`: the "ID" property, "-", the tab text.
    QString settingsId(int index) const;

public Q_SLOTS:
    // Shows or hides every detached window; hidden windows stay detached.
    void setDetachedWindowVisibles(bool visible);

private Q_SLOTS:
    void onPopupMenuRequested(const QPoint &pos);
    // Puts the page of a closing window back into tab `index`.
    void restoreTab(QLayout *layout, int index);

private:
    // Puts `replacement` in place of tab `index`'s page, keeping the tab's
    // looks and the current index; returns the page it took out.
    QWidget *replacePage(int index, QWidget *replacement);

    // The window of every detached tab, by tab index.
    QHash<int, DetachableWindow *> m_detachedWindows;
};

} // namespace kez::dman::gui
