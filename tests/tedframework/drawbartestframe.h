#pragma once

// An editor frame of the Drawbar sets for the frame's tests, with a small
// editor (a check box on the percussion switch, a fader on the first bar's
// position); the tone-editor settings it reads come from FrameSettings.

#include "actionwithtext.h"
#include "editorformbase.h"
#include "editorpartscheckbox.h"
#include "editorwidgetbase.h"
#include "framesettings.h"
#include "parametermessage.h"
#include "pslisttreewidget.h"
#include "psparameterid.h"
#include "simplefader.h"
#include "toneeditorsettings.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace tedtest {

using kez::ted::data::ToneEditorSettings;
using kez::ted::gui::EditorFormBase;
using kez::ted::gui::EditorPartsCheckBox;
using kez::ted::gui::EditorWidgetBase;
using kez::ted::gui::PsListTreeWidget;
using kez::ted::gui::SimpleFader;

inline const QString PercussionPath = QStringLiteral("|DRAWBAR_PERCUSSION|0");
inline const QString PositionPath = QStringLiteral("0|DRAWBAR_BAR_POSITION|0");

class DrawbarTestEditor : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit DrawbarTestEditor(QWidget *parent = nullptr)
        : EditorWidgetBase(parent)
        , percussion(new EditorPartsCheckBox(this))
        , position(new SimpleFader(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(percussion);
        layout->addWidget(position);
    }
    Category psCategory() const override { return kez::dman::sysex::PS::Drawbar; }
    void setupParts() override
    {
        registerPartsByKey(percussion, PercussionPath);
        registerPartsByKey(position, PositionPath);
    }

    EditorPartsCheckBox *percussion;
    SimpleFader *position;
};

class DrawbarTestFrame : public EditorFormBase
{
    Q_OBJECT
public:
    explicit DrawbarTestFrame(QWidget *parent = nullptr)
        : EditorFormBase(kez::dman::sysex::PS::Drawbar, parent)
        , editor(new DrawbarTestEditor)
    {
        setEditorWidget(editor);
    }

    // The frame's own widgets and menu entries.
    PsListTreeWidget *tree() const { return findChild<PsListTreeWidget *>(QStringLiteral("psTreeWidget")); }
    QComboBox *memTypeBox() const { return findChild<QComboBox *>(QStringLiteral("memTypeComboBox")); }
    QLineEdit *searchEdit() const { return findChild<QLineEdit *>(QStringLiteral("searchLineEdit")); }
    QLabel *lockLabel() const { return findChild<QLabel *>(QStringLiteral("psListLockedLabel")); }
    QWidget *editorArea() const { return findChild<QWidget *>(QStringLiteral("widget")); }
    QAction *action(const QString &text) const { return actionWithText(findChildren<QAction *>(), text); }
    // The names shown, row by row, and the rows marked unsaved.
    QStringList rows() const
    {
        QStringList names;
        for (int row = 0; row < tree()->topLevelItemCount(); ++row)
            names.append(tree()->topLevelItem(row)->text(1));
        return names;
    }
    QList<int> unsavedRows() const
    {
        QList<int> marked;
        for (int row = 0; row < tree()->topLevelItemCount(); ++row) {
            if (PsListTreeWidget::itemState(tree()->topLevelItem(row)) == PsListTreeWidget::Unsaved)
                marked.append(row);
        }
        return marked;
    }

    // A frame made, loaded and shown as its owner would.
    static std::unique_ptr<DrawbarTestFrame> opened()
    {
        auto frame = std::make_unique<DrawbarTestFrame>();
        frame->initialize();
        frame->enablePsDataWrite();
        frame->show();
        return frame;
    }

    // True when a call queued now still runs: nothing broke the event loop.
    bool eventLoopRuns()
    {
        QSignalSpy later(this, &QObject::objectNameChanged);
        QTimer::singleShot(0, this, [this] { setObjectName(QStringLiteral("still running")); });
        return later.wait();
    }

    DrawbarTestEditor *editor;
};

// The values of a set file the test editor shows: the percussion switch and
// the first bar's position (FrameSettings::writeSet).
inline kez::ted::data::PsDataContainer::ValueMap drawbarValues(int percussion, int position)
{
    return {{PercussionPath, QString::number(percussion)}, {PositionPath, QString::number(position)}};
}

// The frame a test works on, opened afresh by each test that needs one.
struct FrameFixture
{
    std::unique_ptr<DrawbarTestFrame> m_frame;

    DrawbarTestFrame &openFrame()
    {
        m_frame = DrawbarTestFrame::opened();
        return *m_frame;
    }
};

inline int drawbarId(const char *name)
{
    return PsGetParameterIdByName(kez::dman::sysex::PS::Drawbar, QLatin1String(name));
}

// The parameter message a Drawbar set of (memory type, number) sends for one value.
inline QByteArray drawbarMessage(int memType, int number, int id, const kez::dman::sysex::BlockNumber &blocks,
                                 int value)
{
    return qztest::parameterMessage(kez::dman::sysex::PS::Drawbar, id, blocks, 0, value, memType, number);
}

} // namespace tedtest
