#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kez::ted::gui {

// Widgets one editor shows inside another's form stay the lending editor's
// parts. Made in the receiving container before the widgets arrive, the guard
// goes first when that container is torn down and hands the widgets that are
// still alive back to a lender that is still alive, so the lender never keeps
// parts that were destroyed under it.
class BorrowedWidgetsGuard : public QObject
{
public:
    BorrowedWidgetsGuard(QWidget *lender, const QList<QWidget *> &widgets, QObject *receiver)
        : QObject(receiver)
        , m_lender(lender)
    {
        for (QWidget *widget : widgets)
            m_widgets.append(widget);
    }
    ~BorrowedWidgetsGuard() override
    {
        if (!m_lender)
            return;
        for (const QPointer<QWidget> &widget : std::as_const(m_widgets)) {
            if (widget) {
                widget->hide();
                widget->setParent(m_lender);
            }
        }
    }

private:
    QPointer<QWidget> m_lender;
    QList<QPointer<QWidget>> m_widgets;
};

} // namespace kez::ted::gui
