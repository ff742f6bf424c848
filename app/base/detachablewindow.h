#pragma once

#include <QPointer>
#include <QWidget>

class QLayout;
class QVBoxLayout;

namespace kez::dman::gui {

// A floating window that holds one tab's page while the tab is detached.
// Closing it hands the page back through closing().
class DetachableWindow : public QWidget
{
    Q_OBJECT
public:
    // Always a top-level window, also when given a parent.
    explicit DetachableWindow(QWidget *parent = nullptr);

    // Takes over `page`, the page of tab `tabIndex`, with its layout and widgets.
    void setContents(QWidget *page, int tabIndex);
    // Gives the page back to the caller; null when there is none.
    QWidget *takeContents();

    QWidget *contents() const { return m_page; }
    // The page's layout; null when there is no page or it has no layout.
    QLayout *contentLayout() const;
    int tabIndex() const { return m_tabIndex; }

Q_SIGNALS:
    // The window is closing; the receiver takes the page back.
    void closing(QLayout *layout, int tabIndex);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QVBoxLayout *m_frame;
    QPointer<QWidget> m_page;
    int m_tabIndex = -1;
};

} // namespace kez::dman::gui
