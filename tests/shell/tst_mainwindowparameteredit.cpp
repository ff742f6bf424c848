/*
 * Checks the parameter-edit page inside the built window: its tabs, the messages its controls
 * send, the connection signal passed on to it, a detached tab and the start-up progress shown on
 * the splash window. The instrument on the loopback pair keeps a transcript, and the edits are
 * confirmed there. The order of the set-up matters: the rig is told to include the editor before
 * it starts, and saved tab settings are written before the window is built. Because those settings
 * outlast a test, cleanup() puts the tab back to attached.
 */
#include "boxwatcher.h"
#include "detachabletabsettings.h"
#include "detachabletabwidget.h"
#include "drawbareditorwidgetforpublish.h"
#include "heardmessages.h"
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
#include <QAbstractSlider>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using kez::ped::gui::ParameterEditorPage;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
namespace PS = kez::dman::sysex::PS;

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
    void editsReachTheInstrument();
    void connectionReachesThePage();
    void detachedTabFollowsThePage();
    void progressDrivesTheSplash();

private:
    // Asked of the rig each time, since every test has a window of its own.
    ParameterEditorRootWidget *page() const { return m_rig.parameterEditorPage(); }

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowParameterEdit::initTestCase()
{
    // Set before start(), so that the rig includes the editor from the beginning.
    m_rig.withParameterEditor = true;
    QVERIFY(m_rig.start());
}

void TestMainWindowParameterEdit::cleanupTestCase()
{
    m_rig.stop();
}

void TestMainWindowParameterEdit::init()
{
    m_rig.prepare();
    // Only this test starts with a detached tab. The name is wrapped in a QByteArray so that the
    // text is compared and not two pointers.
    if (QByteArray(QTest::currentTestFunction()) == "detachedTabFollowsThePage") {
        // The Mixer tab saved as detached before the window is built.
        DetachableTabSettings saved;
        // Must be the same id that cleanup() resets, or the tab would stay detached for later
        // tests.
        saved.id = QStringLiteral("ParameterEdit-Mixer");
        saved.detached = true;
        saved.geometry = QRect(40, 40, 600, 400);
        QVERIFY(kez::dman::etc::Settings::instance()->saveDetachableTabSettings(saved));
    }
    // Comes last, because the window restores its tabs from the settings while it is being built.
    m_rig.build();
}

void TestMainWindowParameterEdit::cleanup()
{
    // The window goes first, so that it cannot store its tab state over the reset below.
    m_rig.tearDown();
    // The settings outlive the test: no tab stays saved as detached.
    DetachableTabSettings attached;
    // Only the id is filled in; the defaults of the other fields describe an attached tab.
    attached.id = QStringLiteral("ParameterEdit-Mixer");
    QVERIFY(kez::dman::etc::Settings::instance()->saveDetachableTabSettings(attached));
}

void TestMainWindowParameterEdit::pageIsBuilt()
{
    auto *stack = m_rig.window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QVERIFY(page());
    // Fixes the page's place in the stack, so a page inserted before it is noticed.
    QCOMPARE(stack->indexOf(page()), 6);
    for (ParameterEditorWidget *tab :
         {page()->tabPatch(), page()->tabTone(), page()->tabDsp(), page()->tabMixer(), page()->tabSpec()})
        QVERIFY2(!tab->pages().isEmpty(), qPrintable(tab->objectName()));
    QCOMPARE(page()->tabTone()->pages().size(), 5);
}

// An edit of a value shown on each tab reaches the instrument: a parameter
// message, or a control change from the drawbar organ. One window serves
// every tab.
void TestMainWindowParameterEdit::editsReachTheInstrument()
{
    struct TabEdit
    {
        const char *tab;
        // Picks the tab's page by its category; the first page is used if none matches.
        int toneCategory;
        bool controlChange;
        const char *control; // a control of that name, or the first that moves
    };
    // The tone tab comes twice, because a synth tone is edited by parameter messages and the
    // drawbar organ by control changes.
    const TabEdit edits[] = {{"tabPatch", -1, false, nullptr}, {"tabTone", PS::Synth, false, nullptr},
                             {"tabTone", PS::Drawbar, true, "bar8"}, {"tabDsp", -1, false, nullptr},
                             {"tabMixer", -1, false, nullptr},       {"tabSpec", -1, false, nullptr}};
    m_rig.openParameterEditor();
    for (const TabEdit &edit : edits) {
        // Names the table row in a failure message, for example "tabPatch -1".
        const QString row = QStringLiteral("%1 %2").arg(QLatin1String(edit.tab)).arg(edit.toneCategory);
        ParameterEditorWidget *frame = nullptr;
        for (ParameterEditorWidget *tab :
             {page()->tabPatch(), page()->tabTone(), page()->tabDsp(), page()->tabMixer(), page()->tabSpec()}) {
            if (tab->objectName() == QLatin1String(edit.tab))
                frame = tab;
        }
        QVERIFY2(frame, qPrintable(row));
        const QList<ParameterEditorPage *> pages = frame->pages();
        ParameterEditorPage *editPage = pages.constFirst();
        for (ParameterEditorPage *candidate : pages) {
            if (candidate->category() == edit.toneCategory)
                editPage = candidate;
        }
        QAbstractSlider *control = nullptr;
        for (QAbstractSlider *candidate : editPage->editors().constFirst()->findChildren<QAbstractSlider *>()) {
            const bool named = !edit.control || candidate->objectName() == QLatin1String(edit.control);
            // Scroll bars are QAbstractSliders too, but moving one edits nothing. A disabled
            // control or one without a range could not produce an edit either.
            if (named && !qobject_cast<QScrollBar *>(candidate) && candidate->isEnabled()
                && candidate->maximum() > candidate->minimum()) {
                control = candidate;
                break;
            }
        }
        QVERIFY2(control, qPrintable(row));
        // Everything sent before, the last row's edit too, has arrived and is
        // forgotten: only this edit's message can end the wait below.
        QVERIFY(qztest::heardBeforeMarker(*kez::ted::comm::KeyboardCommunicatorTed::instance(), m_rig.instrument())
                != QList<QByteArray>{"marker missing"});
        // The value has to change, because setting the same one again sends no signal. It goes up
        // by one, or from the maximum to the minimum: with a range of 0 to 127, 64 becomes 65 and
        // 127 becomes 0.
        control->setValue(control->value() == control->maximum() ? control->minimum() : control->value() + 1);
        const auto heard = [this, &edit] {
            for (const auto &entry : m_rig.instrument().transcript()) {
                // The upper four bits of a status byte give the kind of message and the lower four
                // the channel, so 0xB3 counts as a control change as much as 0xB0. An empty
                // message is ruled out before its first byte is read.
                const bool controlChange = !entry.msg.isEmpty() && (quint8(entry.msg.at(0)) & 0xF0) == 0xB0;
                if (edit.controlChange ? controlChange : entry.kind == kez::dman::sysex::MsgKind::IPS)
                    return true;
            }
            return false;
        };
        // Lets events run until the message has arrived, for five seconds at most.
        QVERIFY2(QTest::qWaitFor(heard, 5000), qPrintable(row));
    }
}

void TestMainWindowParameterEdit::connectionReachesThePage()
{
    QSignalSpy reached(page(), &ParameterEditorRootWidget::midiDeviceConnectionSucceeded);
    // Emitted on the window and expected on the page at once, exactly one time; a second
    // connection would make it two.
    emit m_rig.window->midiDeviceConnectionSucceeded();
    QCOMPARE(reached.size(), 1);
}

void TestMainWindowParameterEdit::detachedTabFollowsThePage()
{
    auto *tabs = page()->findChild<kez::dman::gui::DetachableTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    QWidget *window = nullptr;
    // Takes the first tab that has a window of its own, so the test does not depend on the Mixer's
    // position.
    for (int i = 0; i < 5 && !window; ++i)
        window = tabs->tabWindow(i);
    QVERIFY2(window, "the Mixer tab restored detached");
    // Restored but kept hidden: the detached window may only show while its page is in front.
    QVERIFY(!window->isVisible());
    m_rig.openParameterEditor();
    QTRY_VERIFY(window->isVisible());
    // Switching to another page has to hide the detached window again.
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
    // The page's progress fills only part of the bar, so 0.5 from the page stands at 0.55 of the
    // whole. With a maximum of 100 that is 55; fractions are cut off, not rounded.
    QCOMPARE(bar->value(), int(0.55 * bar->maximum()));
}

QTEST_MAIN(TestMainWindowParameterEdit)
#include "tst_mainwindowparameteredit.moc"
