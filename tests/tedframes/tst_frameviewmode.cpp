#include "defaultcontainer.h"
#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "framesettings.h"
#include "modalanswerer.h"
#include "psitemstringtable.h"
#include "simplefaderlineedit.h"
#include "syntheditor.h"
#include "syntheditorwidget.h"
#include "synthoscunitwidget.h"
#include "unsavedfilecheckform.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::ted::gui::EditorPartsDial2;

namespace {

// The first dial whose input box does not show exactly while the dial shows,
// centred over it as a plain child of the dial, described; empty when none.
QString viewModeBoxMismatch(const QList<EditorPartsDial2 *> &dials)
{
    for (EditorPartsDial2 *dial : dials) {
        const QLineEdit *box = dial->lineEdit();
        const QString name = dial->objectName() + QLatin1Char(' ') + dial->window()->windowTitle();
        if (box->isVisible() != dial->isVisible())
            return name + (dial->isVisible() ? QStringLiteral(": shown dial without box")
                                             : QStringLiteral(": box of a hidden dial shows"));
        if (box->isWindow() || box->parentWidget() != dial)
            return name + QStringLiteral(": box is a window of its own");
        const QRect centred(0, (dial->height() - box->height()) / 2, dial->width(), box->height());
        if (dial->isVisible() && box->geometry() != centred)
            return name + QStringLiteral(": box at (%1, %2) %3 x %4, dial %5 x %6")
                                  .arg(box->x())
                                  .arg(box->y())
                                  .arg(box->width())
                                  .arg(box->height())
                                  .arg(dial->width())
                                  .arg(dial->height());
    }
    return QString();
}

QList<EditorPartsDial2 *> shownDials(const QList<EditorPartsDial2 *> &dials)
{
    QList<EditorPartsDial2 *> shown;
    for (EditorPartsDial2 *dial : dials) {
        if (dial->isVisible())
            shown.append(dial);
    }
    return shown;
}

// Types the raw value, as the dial labels it, into the dial's box and finishes
// with Return.
void typeIntoViewModeBox(EditorPartsDial2 *dial, int raw)
{
    QLineEdit *box = dial->lineEdit();
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, QString::number(raw - dial->displayOffset()));
    QTest::keyClick(box, Qt::Key_Return);
}

// A value of the dial's range other than the one it shows.
int otherValueOf(const EditorPartsDial2 *dial)
{
    return dial->value() == dial->maximum() ? dial->minimum() : dial->maximum();
}

} // namespace

class TestFrameViewMode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void boxesFollowTheirDials();

private:
    tedtest::InstrumentRig m_rig;
};

void TestFrameViewMode::initTestCase()
{
    QVERIFY(m_rig.start());
    kez::ted::data::PsItemStringTable::initialize();
}

void TestFrameViewMode::cleanupTestCase()
{
    m_rig.stop();
}

// The synth window: dials on its page, and in the oscillator windows it opens.
void TestFrameViewMode::boxesFollowTheirDials()
{
    tedtest::FrameSettings settings(PS::Synth);
    QVERIFY(settings.createWithDefaultCounts());
    kez::ted::data::PsDataContainer set(PS::Synth);
    tedtest::fillWithDefaults(set);
    QVERIFY(tedtest::FrameSettings::write(settings.presetList(), "Boxes\n"));
    QVERIFY(settings.writeSet(QStringLiteral("Boxes"), set.values()));
    kez::ted::gui::SynthEditor frame;
    frame.initialize();
    frame.enablePsDataWrite();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    auto *editor = qobject_cast<kez::ted::gui::SynthEditorWidget *>(frame.editorWidget());
    QVERIFY(editor);
    QAction *viewMode =
            tedtest::actionWithText(frame.findChildren<QAction *>(), QStringLiteral("Change Parts View Mode"));
    // The dials bound as parts; view mode reaches those.
    QList<EditorPartsDial2 *> dials = frame.findChildren<EditorPartsDial2 *>();
    dials.removeIf([](const EditorPartsDial2 *dial) { return !dial->editor(); });

    viewMode->trigger();

    const QList<EditorPartsDial2 *> pageDials = shownDials(dials);
    QVERIFY(pageDials.size() > 1);
    QVERIFY(pageDials.size() < dials.size());
    QCOMPARE(viewModeBoxMismatch(dials), QString());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    // Every box takes typing, the first and the last alike.
    EditorPartsDial2 *first = pageDials.first();
    EditorPartsDial2 *last = pageDials.last();
    const int firstValue = otherValueOf(first);
    const int lastValue = otherValueOf(last);
    typeIntoViewModeBox(first, firstValue);
    typeIntoViewModeBox(last, lastValue);
    QCOMPARE(first->value(), firstValue);
    QCOMPARE(last->value(), lastValue);
    QCOMPARE(frame.psData()->valueText(first->psDataKey(frame.psData())), QString::number(firstValue));
    QCOMPARE(frame.psData()->valueText(last->psDataKey(frame.psData())), QString::number(lastValue));
    QCOMPARE(viewModeBoxMismatch(dials), QString());
    QVERIFY(!tedtest::saveGrab(frame, QStringLiteral("frame_synth_viewmode")).isEmpty());

    // An oscillator window brings the boxes of its dials, laid out with it;
    // another one in its place swaps them.
    QWidget *firstOsc = editor->oscUnits().at(0);
    QWidget *secondOsc = editor->oscUnits().at(1);
    frame.findChild<QPushButton *>(QStringLiteral("synthOsc1Button"))->click();
    QVERIFY(QTest::qWaitForWindowExposed(firstOsc));
    QVERIFY(!firstOsc->findChildren<EditorPartsDial2 *>().isEmpty());
    QVERIFY(!tedtest::saveGrab(*firstOsc, QStringLiteral("frame_synth_osc1_viewmode")).isEmpty());
    QCOMPARE(viewModeBoxMismatch(dials), QString());
    firstOsc->close();
    frame.findChild<QPushButton *>(QStringLiteral("synthOsc2Button"))->click();
    QVERIFY(QTest::qWaitForWindowExposed(secondOsc));
    QCOMPARE(viewModeBoxMismatch(dials), QString());
    for (EditorPartsDial2 *dial : firstOsc->findChildren<EditorPartsDial2 *>())
        QVERIFY(!dial->lineEdit()->isVisible());
    secondOsc->close();

    // The boxes go and come with the window; minimised, they stay in it.
    // Closing offers the typed values for saving: they are saved.
    ModalAnswerer<kez::ted::gui::UnsavedFileCheckForm> saveOffer(
            {[](kez::ted::gui::UnsavedFileCheckForm *form) { form->accept(); }});
    QVERIFY(frame.close());
    QCOMPARE(saveOffer.answered(), 1);
    for (EditorPartsDial2 *dial : dials)
        QVERIFY(!dial->lineEdit()->isVisible());
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(shownDials(dials), pageDials);
    QCOMPARE(viewModeBoxMismatch(dials), QString());
    frame.showMinimized();
    QCOMPARE(viewModeBoxMismatch(dials), QString());
    frame.showNormal();

    viewMode->trigger();

    for (EditorPartsDial2 *dial : dials)
        QVERIFY(!dial->lineEdit()->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

QTEST_MAIN(TestFrameViewMode)
#include "tst_frameviewmode.moc"
