#pragma once

#include "detachabletabwidget.h"
#include "editorwidgetbase.h"

#include <QList>
#include <QString>

#include <utility>

namespace kez::ted::gui {

class PartsSyncButton;

// The pieces of the tab frame that need no editor type.
namespace publishtabframe {
// Replaces the editor's layout by a horizontal one that holds only the tab
// widget, and hides the form's root container of the old layout.
void install(QWidget *editor, dman::gui::DetachableTabWidget *tabWidget, QWidget *formRoot);
// A new page without parent added under the title; the content, when given,
// is placed into it with placeChildWidget().
QWidget *addPage(dman::gui::DetachableTabWidget *tabWidget, const QString &title, QWidget *content,
                 bool zeroMargins);
QString commonTabTitle();
} // namespace publishtabframe

// The tab frame that the publish variants of the layer-tone and synth editors
// lay themselves out in: one detachable page per unit or group, a sync lamp on
// each unit's tab and a "Common" page that receives the tone editor's common
// controls. The tab widget is made with the editor and carries the "ID" of
// its saved tab states; the editor builds the pages in setupParts(). Hiding
// and showing the detached windows reaches this tab widget first, then the
// child editors.
template <class Editor>
class PublishTabFrame : public Editor
{
public:
    template <class... Args>
    explicit PublishTabFrame(const QString &frameId, Args &&...args)
        : Editor(std::forward<Args>(args)...)
        , m_tabWidget(new dman::gui::DetachableTabWidget(this))
    {
        m_tabWidget->setProperty("ID", frameId);
    }

    dman::gui::DetachableTabWidget *tabWidget() const { return m_tabWidget; }
    QWidget *commonTab() const { return m_commonTab; }

    QList<PartsSyncButton *> syncButtons() const override { return m_syncButtonList; }
    void setDetachedWindowVisibles(bool visible) override
    {
        m_tabWidget->setDetachedWindowVisibles(visible);
        Editor::setDetachedWindowVisibles(visible);
    }

protected:
    // The tab widget takes the place of the form's layout; `formRoot` is hidden.
    void installTabFrame(QWidget *formRoot) { publishtabframe::install(this, m_tabWidget, formRoot); }
    QWidget *addTabPage(const QString &title, QWidget *content = nullptr, bool zeroMargins = false)
    {
        return publishtabframe::addPage(m_tabWidget, title, content, zeroMargins);
    }
    // The "Common" page, empty until the tone editor is attached.
    void addCommonTab() { m_commonTab = addTabPage(publishtabframe::commonTabTitle()); }
    // A lamp for each unit i on tab i, switching sync group i.
    void addUnitSyncButtons(int unitCount)
    {
        for (int i = 0; i < unitCount; ++i)
            m_syncButtonList.append(this->addTabSyncButton(m_tabWidget->tabBar(), i));
    }

private:
    dman::gui::DetachableTabWidget *m_tabWidget;
    QWidget *m_commonTab = nullptr;
    QList<PartsSyncButton *> m_syncButtonList;
};

} // namespace kez::ted::gui
