/*
 * Exercises PatchEditorWidget: its tabs, its translated texts, the performance name and its
 * detached windows. Most tests work on a PerformancePageHost, which sets the editor up on its own
 * container; the translation test for a bare form builds the editor without that step and so sees
 * one more tab. Name changes are followed from the line edit through the container to the messages
 * recorded by the shared rig, which is reset before each test. Tests that install a translator
 * remove it again, since it acts on the whole application.
 */
#include "detachabletabwidget.h"
#include "editorpartslineedit.h"
#include "editortesthost.h"
#include "patcheditorwidget.h"
#include "patchpartssynchronizer.h"
#include "psdatacontainer.h"

#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace kez::ted::gui;
using kez::dman::gui::DetachableTabWidget;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

// The name is one parameter with sixteen elements, one character each.
constexpr int PerformanceNameId = 150;
constexpr int PerformanceNameLength = 16;

QString performanceNamePath(int element)
{
    return QStringLiteral("|PATCH_ETC_NAME|%1").arg(element);
}

// Gives the messages in element order. "Stage Split" has 11 characters, so elements 11 to 15 carry
// the space, 32. leftJustified() doesn't cut a longer name, but the loop stops after sixteen
// characters.
QList<QByteArray> performanceNameMessages(const QString &name)
{
    const QString full = name.leftJustified(PerformanceNameLength, QLatin1Char(' '));
    QList<QByteArray> messages;
    for (int element = 0; element < PerformanceNameLength; ++element)
        messages.append(tedtest::parameterMessage(PS::Patch, PerformanceNameId, {}, element,
                                                  full.at(element).unicode()));
    return messages;
}

// Marks every text of the page's form, so that a test sees which texts passed
// through translation.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt that this translator has no text, so texts of other contexts stay
        // as they are.
        if (QByteArray(context) != "PatchEditorWidget")
            return {};
        return QStringLiteral("T:") + QString::fromUtf8(sourceText);
    }
    // A QTranslator with no loaded file counts as empty, and installTranslator() would then return
    // false and announce no language change.
    bool isEmpty() const override { return false; }
};

// A child editor that records what reaches it.
class RecordingChildEditor : public EditorWidgetBase
{
    Q_OBJECT
public:
    using EditorWidgetBase::EditorWidgetBase;
    Category psCategory() const override { return PS::Patch; }
    void setDetachedWindowVisibles(bool visible) override
    {
        // Records the call and still runs the base behaviour, so the child acts like an ordinary
        // editor.
        calls.append(visible);
        EditorWidgetBase::setDetachedWindowVisibles(visible);
    }
    QList<bool> calls;
};

// The page hosted as the parameter-editor page hosts it.
struct PerformancePageHost
{
    // Built before the editor and destroyed after it, since the editor works on it.
    PsDataContainer container{PS::Patch};
    PatchEditorWidget editor;

    PerformancePageHost() { tedtest::driveAsFrame(editor, container); }
    DetachableTabWidget *tabs() const { return editor.findChild<DetachableTabWidget *>(QStringLiteral("tabWidget")); }
    QWidget *page(const char *name) const { return editor.findChild<QWidget *>(QLatin1String(name)); }
    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tabs()->count(); ++i)
            texts.append(tabs()->tabText(i));
        return texts;
    }
};

// The tabs in their order after set-up. The page "tabMultiFuncKey" is not among them.
const QStringList kPerformanceTabTexts{"Zone", "Zone MIDI", "Controller", "Sequencers", "Effect", "MIDI"};

} // namespace

class TestPatchEditorWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void tabsAfterSetup();
    void zoneMidiTabHidesAndShowsOnce();
    void zoneMidiTabGoesFirstWithoutZone();
    void formTextsPassTranslationButId();
    void retranslationFollowsThePages();
    void nameEditIsStoredAndHeard();
    void loadedNameShows();
    void detachedWindowsHideAndChildrenHear();
    void pageIsGrabbed();

private:
    tedtest::InstrumentRig m_rig;
};

void TestPatchEditorWidget::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestPatchEditorWidget::cleanupTestCase()
{
    m_rig.stop();
}

void TestPatchEditorWidget::init()
{
    QVERIFY(m_rig.reset());
}

void TestPatchEditorWidget::tabsAfterSetup()
{
    PerformancePageHost host;
    QCOMPARE(host.editor.psCategory(), PS::Patch);
    QCOMPARE(host.tabTexts(), kPerformanceTabTexts);
    QCOMPARE(host.tabs()->indexOf(host.page("tabMultiFuncKey")), -1);
    QVERIFY(host.page("tabMultiFuncKey")); // taken out, not deleted
    QCOMPARE(host.tabs()->currentIndex(), 0);
    QCOMPARE(host.tabs()->minimumSize(), QSize(10, 10));
    QCOMPARE(host.tabs()->iconSize(), QSize(1, 16));
    QVERIFY(qobject_cast<PatchPartsSynchronizer *>(host.editor.partsSynchronizer()));

    const QIcon icon = host.tabs()->tabIcon(0);
    QVERIFY(!icon.isNull());
    // Converted to ARGB32 so that qAlpha() reads a real alpha value whatever format the pixmap
    // had. Every pixel must be fully transparent: the icon takes up room but shows nothing.
    const QImage image = icon.pixmap(QSize(1, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(1, 16));
    for (int y = 0; y < image.height(); ++y)
        QCOMPARE(qAlpha(image.pixel(0, y)), 0);
    for (int i = 1; i < host.tabs()->count(); ++i)
        QVERIFY(host.tabs()->tabIcon(i).isNull());
}

void TestPatchEditorWidget::zoneMidiTabHidesAndShowsOnce()
{
    PerformancePageHost host;
    QWidget *zoneMidi = host.page("tabZoneMidi");

    host.editor.setZoneMidiTabVisible(false);
    QStringList withoutZoneMidi = kPerformanceTabTexts;
    // removeAll() compares whole strings, so "Zone" and "MIDI" stay in the list.
    withoutZoneMidi.removeAll(QStringLiteral("Zone MIDI"));
    QCOMPARE(host.tabTexts(), withoutZoneMidi);
    // Repeating a call with the same value must change nothing, neither here nor when the tab is
    // shown twice below.
    host.editor.setZoneMidiTabVisible(false);
    QCOMPARE(host.tabTexts(), withoutZoneMidi);
    QCOMPARE(host.page("tabZoneMidi"), zoneMidi); // the page object stays

    host.editor.setZoneMidiTabVisible(true);
    QCOMPARE(host.tabTexts(), kPerformanceTabTexts);
    // The tab returns to the place right after "Zone", which is at 0.
    QCOMPARE(host.tabs()->indexOf(zoneMidi), 1);
    host.editor.setZoneMidiTabVisible(true);
    QCOMPARE(host.tabTexts(), kPerformanceTabTexts);
}

void TestPatchEditorWidget::zoneMidiTabGoesFirstWithoutZone()
{
    PerformancePageHost host;
    // With its page gone, indexOf() gives -1 for "Zone"; the place after that is 0, where the Zone
    // MIDI tab is expected.
    host.tabs()->removeTab(host.tabs()->indexOf(host.page("tabZone")));
    host.editor.setZoneMidiTabVisible(false);
    host.editor.setZoneMidiTabVisible(true);
    QCOMPARE(host.tabs()->indexOf(host.page("tabZoneMidi")), 0);
    QCOMPARE(host.tabs()->tabText(0), QStringLiteral("Zone MIDI"));
}

void TestPatchEditorWidget::formTextsPassTranslationButId()
{
    MarkingTranslator translator;
    // Must come before the editor is built, because the form sets its texts during construction.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    {
        PatchEditorWidget editor;
        auto *tabs = editor.findChild<DetachableTabWidget *>(QStringLiteral("tabWidget"));
        QVERIFY(tabs);
        // This editor has not been driven as a frame, so the MF-Key tab is still there at index 6.
        QCOMPARE(tabs->count(), 7);
        QCOMPARE(tabs->tabText(0), QStringLiteral("T:Zone"));
        QCOMPARE(tabs->tabText(6), QStringLiteral("T:MF-Key"));
        QCOMPARE(editor.windowTitle(), QStringLiteral("T:Form"));
        QCOMPARE(tabs->property("ID").toString(), QStringLiteral("PerformanceEdit"));
        // The settings id joins the untranslated ID with the tab's text, so its second half
        // follows the language.
        QCOMPARE(tabs->settingsId(0), QStringLiteral("PerformanceEdit-T:Zone"));
    }
    QCoreApplication::removeTranslator(&translator);
}

// The texts are looked up by page, so a page that moved or left keeps or
// loses its own text.
void TestPatchEditorWidget::retranslationFollowsThePages()
{
    PerformancePageHost host;
    // Hiding Zone MIDI and moving Zone to index 2 gives Controller, Sequencers, Zone, Effect,
    // MIDI. Zone MIDI then comes back after Zone, at 3. Zone is inserted with an empty text, so
    // its later "T:Zone" can only come from the retranslation.
    host.editor.setZoneMidiTabVisible(false);
    host.tabs()->removeTab(host.tabs()->indexOf(host.page("tabZone")));
    host.tabs()->insertTab(2, host.page("tabZone"), QString());
    host.editor.setZoneMidiTabVisible(true);
    QCOMPARE(host.tabs()->indexOf(host.page("tabZoneMidi")), 3);

    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const QStringList expected{"T:Controller", "T:Sequencers", "T:Zone", "T:Zone MIDI", "T:Effect", "T:MIDI"};
    // The language change reaches the widgets through the event loop, so the texts are polled.
    QTRY_COMPARE(host.tabTexts(), expected);
    QCOMPARE(host.tabs()->indexOf(host.page("tabMultiFuncKey")), -1);
    QCOMPARE(host.tabs()->property("ID").toString(), QStringLiteral("PerformanceEdit"));
    // The translator is a local object and is taken out before it goes away. The removal is a
    // language change too, which brings the source texts back.
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(host.tabs()->tabText(0), QStringLiteral("Controller"));
}

void TestPatchEditorWidget::nameEditIsStoredAndHeard()
{
    PerformancePageHost host;
    EditorPartsLineEdit *name = host.editor.nameLineEdit();
    QVERIFY(name);
    // The edit is keyed by element 0 alone, although it stands for all sixteen elements.
    QCOMPARE(name->psDataKey(&host.container), performanceNamePath(0));
    QVERIFY(host.editor.parts().contains(name));

    name->setTextAndApply(QStringLiteral("Stage Split"));
    const QString padded = QStringLiteral("Stage Split").leftJustified(PerformanceNameLength);
    // Each character is stored as its code in decimal text: "S" is "83" at element 0, and the
    // padding is "32".
    for (int element = 0; element < PerformanceNameLength; ++element)
        QCOMPARE(host.container.valueText(performanceNamePath(element)),
                 QString::number(padded.at(element).unicode()));
    // Compared unsorted, so the elements must be sent in rising order.
    QCOMPARE(m_rig.heardParameters(), performanceNameMessages(QStringLiteral("Stage Split")));

    host.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    // The edit is a part of the editor, yet it must stay out of sight when the page is shown.
    QVERIFY(!name->isVisible());
}

void TestPatchEditorWidget::loadedNameShows()
{
    PerformancePageHost host;
    PsDataContainer::ValueMap values;
    const QString stored = QStringLiteral("Warm Pad").leftJustified(PerformanceNameLength);
    for (int element = 0; element < PerformanceNameLength; ++element)
        values.insert(performanceNamePath(element), QString::number(stored.at(element).unicode()));
    host.container.setValues(values);
    host.editor.loadAllPartValues();
    // The stored padding may come back with the text, so only the trimmed name is compared.
    QCOMPARE(host.editor.nameLineEdit()->text().trimmed(), QStringLiteral("Warm Pad"));
    // Loading sends nothing (part 1's DSP-line lamp only asks for the timbre type).
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());

    host.editor.show();
    host.editor.setDetachedWindowVisibles(true);
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    // isHidden() looks at the widget's own hidden flag, not at its parents. Making the detached
    // windows visible must not clear that flag.
    QVERIFY(host.editor.nameLineEdit()->isHidden());
}

void TestPatchEditorWidget::detachedWindowsHideAndChildrenHear()
{
    PerformancePageHost host;
    // The parent owns the child and deletes it; addChildEditor() is what makes the editor pass
    // calls on to it.
    auto *child = new RecordingChildEditor(&host.editor);
    host.editor.addChildEditor(child);
    host.editor.show();
    const int effect = host.tabs()->indexOf(host.page("tabEffect"));
    host.tabs()->detach(effect, true);
    QVERIFY(host.tabs()->isDetached(effect));
    QWidget *window = host.tabs()->tabWindow(effect);
    // A detached page sits in a window of its own, so the visibility checks look at that window
    // and not at the page.
    QVERIFY(window && window != host.page("tabEffect"));
    QVERIFY(window->isVisible());

    host.editor.setDetachedWindowVisibles(false);
    QVERIFY(!window->isVisible());
    // Hiding must not put the tab back, or the second call would have no window to show again.
    QVERIFY(host.tabs()->isDetached(effect));
    QCOMPARE(child->calls, QList<bool>{false});

    host.editor.setDetachedWindowVisibles(true);
    QVERIFY(window->isVisible());
    QCOMPARE(child->calls, (QList<bool>{false, true}));
}

// Looked at by hand: the set-up page as the user first sees it.
void TestPatchEditorWidget::pageIsGrabbed()
{
    PerformancePageHost host;
    // expandedTo() takes the larger value for each side: a hint of 400 by 300 would give 488 by
    // 300.
    host.editor.resize(host.editor.sizeHint().expandedTo(QSize(488, 169)));
    host.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.editor));
    const QImage image = host.editor.grab().toImage();
    QVERIFY(!image.isNull());
    // QZ_GRAB_DIR is a string literal joined to the file name at compile time. save() returns
    // false when the file can't be written, which fails the test.
    QVERIFY(image.save(QStringLiteral(QZ_GRAB_DIR "/patcheditorwidget.png")));
}

QTEST_MAIN(TestPatchEditorWidget)
#include "tst_patcheditorwidget.moc"
