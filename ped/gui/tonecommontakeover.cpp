#include "tonecommontakeover.h"

#include "editorwidgetbase.h"
#include "toneeditorwidget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace kez::ted::gui {

namespace {

// Made in the receiving container before the common controls arrive, so that
// it goes first when the container is torn down: it hands the controls back
// to a tone editor that is still alive, whose parts they are.
class ToneCommonReturnGuard : public QObject
{
public:
    ToneCommonReturnGuard(ToneEditorWidget *toneEditor, QWidget *receiver)
        : QObject(receiver)
        , m_toneEditor(toneEditor)
        , m_common(toneEditor->commonBaseWidget())
    {
    }
    ~ToneCommonReturnGuard() override
    {
        if (m_toneEditor && m_common) {
            m_common->hide();
            m_common->setParent(m_toneEditor);
        }
    }

private:
    QPointer<ToneEditorWidget> m_toneEditor;
    QPointer<QWidget> m_common;
};

} // namespace

void takeOverToneCommonInTab(ToneEditorWidget *toneEditor, QWidget *commonTab, bool hideSendAndLineSelect)
{
    if (hideSendAndLineSelect)
        toneEditor->hideSendAndLineSelect();
    auto *holder = new QWidget;
    new ToneCommonReturnGuard(toneEditor, holder);
    auto *frame = new QGroupBox;
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(toneEditor->commonBaseWidget());
    auto *holderLayout = new QHBoxLayout(holder);
    holderLayout->addWidget(frame);
    EditorWidgetBase::placeChildWidget(commonTab, holder, true);
}

void takeOverToneCommonInToneBase(ToneEditorWidget *toneEditor, QWidget *toneBase, bool resizeToHint)
{
    delete toneBase->layout();
    new ToneCommonReturnGuard(toneEditor, toneBase);
    auto *layout = new QVBoxLayout(toneBase);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toneEditor->commonBaseWidget());
    if (resizeToHint)
        toneBase->resize(toneBase->sizeHint());
}

} // namespace kez::ted::gui
