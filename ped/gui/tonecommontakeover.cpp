/*
 * Puts the tone editor's common base widget into a publish editor's container, either framed
 * inside a tab page or directly in a container's new layout. Both routes create the guard before
 * the widget is moved, tied to the container that receives it.
 */
#include "tonecommontakeover.h"

#include "borrowedwidgetsguard.h"
#include "editorcontainers.h"
#include "editorwidgetbase.h"
#include "toneeditorwidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kez::ted::gui {

namespace {

BorrowedWidgetsGuard *guardToneCommon(ToneEditorWidget *toneEditor, QObject *receiver)
{
    return new BorrowedWidgetsGuard(toneEditor, {toneEditor->commonBaseWidget()}, receiver);
}

} // namespace

void takeOverToneCommonInTab(ToneEditorWidget *toneEditor, QWidget *commonTab, bool hideSendAndLineSelect)
{
    if (hideSendAndLineSelect)
        toneEditor->hideSendAndLineSelect();
    auto *holder = new EditorPanel;
    // The guard is tied to the new holder, not to the tab page the holder goes into.
    guardToneCommon(toneEditor, holder);
    auto *frame = new EditorGroupBox;
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(toneEditor->commonBaseWidget());
    auto *holderLayout = new QHBoxLayout(holder);
    holderLayout->addWidget(frame);
    EditorWidgetBase::placeChildWidget(commonTab, holder, true);
}

void takeOverToneCommonInToneBase(ToneEditorWidget *toneEditor, QWidget *toneBase, bool resizeToHint)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    takeOverToneCommonIntoLayout(toneEditor, toneBase, layout);
    // The hint is read after the controls are in the layout, so it counts them.
    if (resizeToHint)
        toneBase->resize(toneBase->sizeHint());
}

void takeOverToneCommonIntoLayout(ToneEditorWidget *toneEditor, QWidget *receiver, QBoxLayout *layout)
{
    // QWidget::setLayout() does not replace an existing layout, so the old one must go first;
    // deleting null is harmless.
    delete receiver->layout();
    guardToneCommon(toneEditor, receiver);
    receiver->setLayout(layout);
    layout->addWidget(toneEditor->commonBaseWidget());
}

} // namespace kez::ted::gui
