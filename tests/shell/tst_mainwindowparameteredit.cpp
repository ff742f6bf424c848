#include "boxwatcher.h"
#include "detachabletabsettings.h"
#include "detachabletabwidget.h"
#include "drawbareditorwidgetforpublish.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "mixereditorwidget.h"
#include "parametereditorpage.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "patcheditorwidgetforpublish.h"
#include "psdatacontainer.h"
#include "pstypes.h"
#include "settings.h"
#include "splashwindow.h"
#include "sysexmessage.h"

#include <QProgressBar>
#include <QSpinBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using kez::ped::gui::ParameterEditorPage;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
namespace PS = kez::dman::sysex::PS;

namespace {

// The pages of one parameter-editor tab, in stack order.
QList<ParameterEditorPage *> parameterEditPages(ParameterEditorWidget *tab)
{
    QList<ParameterEditorPage *> pages;
    auto *stack = tab->findChild<QStackedWidget *>(QStringLiteral("pages"));
    for (int i = 0; stack && i < stack->count(); ++i) {
        if (auto *page = qobject_cast<ParameterEditorPage *>(stack->widget(i)))
            pages.append(page);
    }
    return pages;
}

} // namespace

// The parameter-edit page in the built window, the instrument on a loopback pair.
class TestMainWindowParameterEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageIsBuilt();
    void editsReachTheInstrument_data();
    void editsReachTheInstrument();
    void connectionReachesThePage();
    void detachedTabFollowsThePage();
    void progressDrivesTheSplash();

private:
    ParameterEditorRootWidget *page() const
    {
        return m_rig.window->findChild<ParameterEditorRootWidget *>(QStringLiteral("pageParameterEditor"));
    }
    void openParameterEdit()
    {
        auto *button = m_rig.window->findChild<QToolButton *>(QStringLiteral("toolButtonParameterEdit"));
        QVERIFY(button);
        button->click();
        QTRY_VERIFY(page()->isVisible());
    }

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowParameterEdit::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestMainWindowParameterEdit::cleanupTestCase()
{
    m_rig.stop();
}

void TestMainWindowParameterEdit::init()
{
    m_rig.prepare();
    if (QByteArray(QTest::currentTestFunction()) == "detachedTabFollowsThePage") {
        // The Mixer tab saved as detached before the window is built.
        kez::dman::etc::DetachableTabSettings saved;
        saved.id = QStringLiteral("ParameterEdit-Mixer");
        saved.detached = true;
        saved.geometry = QRect(40, 40, 600, 400);
        QVERIFY(kez::dman::etc::Settings::instance()->saveDetachableTabSettings(saved));
    }
    m_rig.build();
}

void TestMainWindowParameterEdit::cleanup()
{
    m_rig.tearDown();
}

void TestMainWindowParameterEdit::pageIsBuilt()
{
    auto *stack = m_rig.window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QVERIFY(page());
    QCOMPARE(stack->indexOf(page()), 6);
    for (ParameterEditorWidget *tab :
         {page()->tabPatch(), page()->tabTone(), page()->tabDsp(), page()->tabMixer(), page()->tabSpec()})
        QVERIFY2(!parameterEditPages(tab).isEmpty(), qPrintable(tab->objectName()));
    QCOMPARE(parameterEditPages(page()->tabTone()).size(), 5);
}

void TestMainWindowParameterEdit::editsReachTheInstrument_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("toneCategory");
    QTest::addColumn<int>("kind");
    QTest::newRow("Performance") << "tabPatch" << -1 << int(kez::dman::sysex::MsgKind::IPS);
    QTest::newRow("Tone (synth)") << "tabTone" << int(PS::Synth) << int(kez::dman::sysex::MsgKind::IPS);
    QTest::newRow("Tone (drawbar)") << "tabTone" << int(PS::Drawbar) << -1;
    QTest::newRow("DSP") << "tabDsp" << -1 << int(kez::dman::sysex::MsgKind::IPS);
    QTest::newRow("Mixer") << "tabMixer" << -1 << int(kez::dman::sysex::MsgKind::IPS);
    QTest::newRow("Setting") << "tabSpec" << -1 << int(kez::dman::sysex::MsgKind::IPS);
}

// An edit of a value shown on each tab reaches the instrument: a parameter
// message, or a control change from the drawbar organ.
void TestMainWindowParameterEdit::editsReachTheInstrument()
{
    QFETCH(QString, tab);
    QFETCH(int, toneCategory);
    QFETCH(int, kind);
    openParameterEdit();
    auto *frame = page()->findChild<ParameterEditorWidget *>(tab);
    QVERIFY(frame);
    QList<ParameterEditorPage *> pages = parameterEditPages(frame);
    ParameterEditorPage *editPage = pages.constFirst();
    for (ParameterEditorPage *candidate : pages) {
        if (candidate->category() == toneCategory)
            editPage = candidate;
    }
    kez::ted::gui::EditorWidgetBase *editor = editPage->editors().constFirst();
    QVERIFY(m_rig.instrument().waitIdle(5000));
    m_rig.instrument().clearTranscript();
    QSpinBox *spin = nullptr;
    for (QSpinBox *candidate : editor->findChildren<QSpinBox *>()) {
        if (candidate->isEnabled() && candidate->maximum() > candidate->minimum()) {
            spin = candidate;
            break;
        }
    }
    QVERIFY2(spin, "a number to edit");
    spin->setValue(spin->value() == spin->maximum() ? spin->minimum() : spin->value() + 1);
    if (kind >= 0) {
        QVERIFY(m_rig.instrument().waitForReceived(kind, 1, 5000));
    } else {
        QTRY_VERIFY([this] {
            for (const auto &entry : m_rig.instrument().transcript()) {
                if (!entry.msg.isEmpty() && (quint8(entry.msg.at(0)) & 0xF0) == 0xB0)
                    return true;
            }
            return false;
        }());
    }
}

void TestMainWindowParameterEdit::connectionReachesThePage()
{
    QSignalSpy reached(page(), &ParameterEditorRootWidget::midiDeviceConnectionSucceeded);
    emit m_rig.window->midiDeviceConnectionSucceeded();
    QCOMPARE(reached.size(), 1);
}

void TestMainWindowParameterEdit::detachedTabFollowsThePage()
{
    auto *tabs = page()->findChild<kez::dman::gui::DetachableTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    QWidget *window = nullptr;
    for (int i = 0; i < 5 && !window; ++i)
        window = tabs->tabWindow(i);
    QVERIFY2(window, "the Mixer tab restored detached");
    QVERIFY(!window->isVisible());
    openParameterEdit();
    QTRY_VERIFY(window->isVisible());
    m_rig.window->findChild<QToolButton *>(QStringLiteral("toolButtonTransfer"))->click();
    QTRY_VERIFY(!window->isVisible());
}

void TestMainWindowParameterEdit::progressDrivesTheSplash()
{
    auto *splash = m_rig.window->findChild<kez::dman::gui::SplashWindow *>();
    QVERIFY(splash);
    auto *bar = splash->findChild<QProgressBar *>();
    QVERIFY(bar);
    emit page()->signalInitializeProgress(0.5);
    QCOMPARE(bar->value(), int(0.55 * bar->maximum()));
}

QTEST_MAIN(TestMainWindowParameterEdit)
#include "tst_mainwindowparameteredit.moc"
