/*
 * Builds the frame's layout and pages outside the PublishTabFrame template, so the editor types
 * that use the template share this one copy.
 */
#include "publishtabframe.h"

#include "editorcontainers.h"

#include <QCoreApplication>
#include <QHBoxLayout>

namespace kez::ted::gui::publishtabframe {

void install(QWidget *editor, dman::gui::DetachableTabWidget *tabWidget, QWidget *formRoot)
{
    // Deleting a layout leaves its widgets with their parent.
    delete editor->layout();
    // A QWidget keeps the layout it has and refuses a second one, so the old layout must be
    // deleted before this one is made.
    auto *layout = new QHBoxLayout(editor);
    layout->addWidget(tabWidget);
    if (formRoot)
        formRoot->hide();
}

QWidget *addPage(dman::gui::DetachableTabWidget *tabWidget, const QString &title, QWidget *content,
                 bool zeroMargins)
{
    auto *page = new EditorPanel;
    tabWidget->addTab(page, title);
    if (content)
        EditorWidgetBase::placeChildWidget(page, content, zeroMargins);
    return page;
}

QString commonTabTitle()
{
    return QCoreApplication::translate("kez::ted::gui::PublishTabFrame", "Common");
}

} // namespace kez::ted::gui::publishtabframe
