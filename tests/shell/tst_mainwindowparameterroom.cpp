#include "detachabletabwidget.h"
#include "editorpartsmixin.h"
#include "editorwidgetbase.h"
#include "grabpicture.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "pagescrollarea.h"
#include "parametereditorpage.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "pstypes.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

using kez::ped::gui::ParameterEditorPage;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
namespace PS = kez::dman::sysex::PS;

// Batched test programs compile several tests into one unit: the helpers
// keep a namespace of their own.
namespace parameterroom {

// The main window's size when nothing is stored yet.
const QSize kDefaultWindowSize(800, 600);

// Lets every pending layout settle, as before the window paints.
void settleLayouts()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// What the user works with: every editor part, and every other control, of
// the page that shows now.
QList<QWidget *> shownControls(QWidget *scope, const QList<kez::ted::gui::EditorWidgetBase *> &editors)
{
    QSet<QWidget *> found;
    for (kez::ted::gui::EditorWidgetBase *editor : editors) {
        for (kez::ted::gui::EditorPartsMixin *part : editor->allParts())
            found.insert(part->widget());
    }
    for (QWidget *widget : scope->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
                || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QLineEdit *>(widget)
                || (qobject_cast<QAbstractSlider *>(widget) && !qobject_cast<QScrollBar *>(widget));
        if (control)
            found.insert(widget);
    }
    QList<QWidget *> shown;
    for (QWidget *widget : std::as_const(found)) {
        if (widget && widget->isVisible() && widget->window() == scope->window() && scope->isAncestorOf(widget))
            shown.append(widget);
    }
    return shown;
}

QString describe(const QWidget *widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    return name;
}

// Scrolls `area` as little as it takes to show all of `control`, as far as
// its scroll bars reach. (ensureWidgetVisible() shows only the text cursor
// of a control that has one.)
void scrollToShow(QScrollArea *area, const QWidget *control)
{
    const QRect rect(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
    const auto fit = [](QScrollBar *bar, int start, int length, int room) {
        int value = bar->value();
        if (start + length > value + room)
            value = start + length - room;
        bar->setValue(std::min(value, start));
    };
    fit(area->horizontalScrollBar(), rect.x(), rect.width(), area->viewport()->width());
    fit(area->verticalScrollBar(), rect.y(), rect.height(), area->viewport()->height());
}

// Empty when `control` can be brought into view below `top`: every scroll
// area on its way up scrolls to it, and then no ancestor cuts any of it.
// Otherwise which ancestor cuts it.
QString cutOf(QWidget *control, const QWidget *top)
{
    for (QWidget *up = control->parentWidget(); up && up != top; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            scrollToShow(area, control);
    }
    QRect rect = control->rect();
    for (const QWidget *widget = control; widget != top; widget = widget->parentWidget()) {
        const QWidget *parent = widget->parentWidget();
        if (!parent)
            return QStringLiteral("no parent below the page");
        rect.translate(widget->pos());
        if (!parent->rect().contains(rect)) {
            return QStringLiteral("%1 (%2,%3 %4x%5) cut by %6 (%7x%8)")
                    .arg(describe(control))
                    .arg(rect.x())
                    .arg(rect.y())
                    .arg(rect.width())
                    .arg(rect.height())
                    .arg(describe(parent))
                    .arg(parent->width())
                    .arg(parent->height());
        }
    }
    return {};
}

// The tab widgets in `scope` that no other tab widget in `scope` holds.
QList<QTabWidget *> outermostTabs(QWidget *scope)
{
    QList<QTabWidget *> outermost;
    for (QTabWidget *tabs : scope->findChildren<QTabWidget *>()) {
        bool inner = false;
        for (QWidget *up = tabs->parentWidget(); up && up != scope; up = up->parentWidget())
            inner = inner || qobject_cast<QTabWidget *>(up);
        if (!inner && tabs->window() == scope->window())
            outermost.append(tabs);
    }
    return outermost;
}

// Checks the controls shown in `scope`, then those of every sub-page of its
// tab widgets, each sub-page shown in turn; collects what cannot be reached.
void collectUnreachable(QWidget *scope, const QWidget *top, const QList<kez::ted::gui::EditorWidgetBase *> &editors,
                        const QString &where, QStringList &faults)
{
    settleLayouts();
    for (QWidget *control : shownControls(scope, editors)) {
        const QString cut = cutOf(control, top);
        if (!cut.isEmpty())
            faults.append(where + QStringLiteral(": ") + cut);
    }
    for (QTabWidget *tabs : outermostTabs(scope)) {
        if (!tabs->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            const QString subPage = where + QLatin1Char('/') + tabs->tabText(i);
            collectUnreachable(tabs->widget(i), top, editors, subPage, faults);
            tedtest::saveGrab(*tabs->window(), QStringLiteral("parameterroom-%1").arg(subPage).replace(QLatin1Char('/'), QLatin1Char('-')));
        }
        tabs->setCurrentIndex(shown);
    }
}

} // namespace parameterroom

using namespace parameterroom;

// The parameter-edit page at the main window's default size: every control
// of every tab and sub-page can be scrolled into view, and a detached tab
// opens at its contents' size within the screen.
class TestMainWindowParameterRoom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyControlScrollsIntoView_data();
    void everyControlScrollsIntoView();
    void detachedTabOpensAtItsContentsSize_data();
    void detachedTabOpensAtItsContentsSize();

private:
    ParameterEditorRootWidget *page() const { return m_rig.parameterEditorPage(); }
    ParameterEditorWidget *tabNamed(const QString &name) const;
    kez::dman::gui::DetachableTabWidget *rootTabs() const;

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowParameterRoom::initTestCase()
{
    m_rig.withParameterEditor = true;
    QVERIFY(m_rig.start());
    m_rig.prepare();
    m_rig.build();
    m_rig.window->resize(kDefaultWindowSize);
    m_rig.openParameterEditor();
    settleLayouts();
    QCOMPARE(m_rig.window->size(), kDefaultWindowSize);
}

void TestMainWindowParameterRoom::cleanupTestCase()
{
    m_rig.tearDown();
    m_rig.stop();
}

ParameterEditorWidget *TestMainWindowParameterRoom::tabNamed(const QString &name) const
{
    return page()->findChild<ParameterEditorWidget *>(name);
}

kez::dman::gui::DetachableTabWidget *TestMainWindowParameterRoom::rootTabs() const
{
    return page()->findChild<kez::dman::gui::DetachableTabWidget *>(QStringLiteral("tabWidget"));
}

void TestMainWindowParameterRoom::everyControlScrollsIntoView_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("category"); // the page of that category; -1 the tab's only page
    QTest::newRow("Performance") << QStringLiteral("tabPatch") << -1;
    QTest::newRow("Tone Synth") << QStringLiteral("tabTone") << int(PS::Synth);
    QTest::newRow("Tone Layer") << QStringLiteral("tabTone") << int(PS::LayerTone);
    QTest::newRow("Tone Drawbar") << QStringLiteral("tabTone") << int(PS::Drawbar);
    QTest::newRow("Tone Melody") << QStringLiteral("tabTone") << int(PS::Melody);
    QTest::newRow("Tone Drum") << QStringLiteral("tabTone") << int(PS::Drum);
    QTest::newRow("DSP") << QStringLiteral("tabDsp") << -1;
    QTest::newRow("Mixer") << QStringLiteral("tabMixer") << -1;
    QTest::newRow("Setting") << QStringLiteral("tabSpec") << -1;
}

void TestMainWindowParameterRoom::everyControlScrollsIntoView()
{
    QFETCH(QString, tab);
    QFETCH(int, category);
    ParameterEditorWidget *frame = tabNamed(tab);
    QVERIFY(frame);
    rootTabs()->setCurrentWidget(frame);
    ParameterEditorPage *shown = frame->pages().constFirst();
    for (ParameterEditorPage *candidate : frame->pages()) {
        if (candidate->category() == category)
            shown = candidate;
    }
    auto *stack = frame->findChild<QStackedWidget *>(QStringLiteral("pages"));
    QVERIFY(stack);
    stack->setCurrentWidget(shown);
    settleLayouts();
    QVERIFY(shown->isVisible());

    QStringList faults;
    collectUnreachable(shown, frame, shown->editors(), QLatin1String(QTest::currentDataTag()), faults);
    tedtest::saveGrab(*m_rig.window, QStringLiteral("parameterroom-%1").arg(QLatin1String(QTest::currentDataTag())));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join(QLatin1Char('\n'))));
}

void TestMainWindowParameterRoom::detachedTabOpensAtItsContentsSize_data()
{
    QTest::addColumn<QString>("tab");
    QTest::newRow("Mixer") << QStringLiteral("tabMixer");
    QTest::newRow("Setting") << QStringLiteral("tabSpec");
}

void TestMainWindowParameterRoom::detachedTabOpensAtItsContentsSize()
{
    QFETCH(QString, tab);
    ParameterEditorWidget *frame = tabNamed(tab);
    QVERIFY(frame);
    kez::dman::gui::DetachableTabWidget *tabs = rootTabs();
    const int index = tabs->indexOf(frame);
    tabs->setCurrentIndex(index);
    settleLayouts();
    const QSize pageSize = frame->size();
    tabs->detach(index, true);
    QWidget *window = tabs->tabWindow(index);
    QVERIFY(window != frame);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    settleLayouts();

    tedtest::saveGrab(*window, QStringLiteral("parameterroom-detached-%1").arg(tab));
    const QRect room = window->screen()->availableGeometry();
    QSize wanted = window->sizeHint();
    if (frame->property("RESIZE_AT_DETACH").toBool())
        wanted = wanted.expandedTo(pageSize);
    const QSize frameSize = window->frameGeometry().size() - window->size();
    QCOMPARE(window->size(), wanted.boundedTo(room.size() - frameSize));
    QVERIFY(room.contains(window->frameGeometry()));
    // The editors' own scroll areas (the mixer's strips) scroll sideways at
    // most: the window has room for their whole height.
    for (const QScrollArea *area : frame->findChildren<QScrollArea *>()) {
        if (area->isVisible() && !qobject_cast<const kez::dman::gui::PageScrollArea *>(area))
            QVERIFY2(area->verticalScrollBar()->maximum() == 0, qPrintable(area->objectName()));
    }
    QStringList faults;
    collectUnreachable(frame, window, frame->visiblePage()->editors(), tab, faults);
    window->close();
    QTRY_VERIFY(!tabs->isDetached(index));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 12).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestMainWindowParameterRoom)
#include "tst_mainwindowparameterroom.moc"
