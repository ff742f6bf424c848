/*
 * Checks the two form classes generated for the sampling editor by building them on plain
 * QWidgets, without the editor classes that fill them at run time. The tests compare names, sizes,
 * parents and texts, look controls up by object name and read a control's caption through
 * labelTextBeside(). Translation, growth of the window and the output of the form compiler, uic,
 * have tests of their own. Each slot that needs a form builds it anew, so no slot relies on what
 * another left behind.
 */
#include "detachabletabwidget.h"
#include "editorpartsdial2.h"
#include "editorpartsilluminatedswitchbutton.h"
#include "lookupcombobox.h"
#include "samplingsplitpointunitwidget.h"
#include "ui_samplingeditorwidget.h"
#include "ui_samplingsplitunitwidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTranslator>

using kez::dman::gui::DetachableTabWidget;
using kez::ted::gui::EditorPartsDial2;
using kez::ted::gui::LookupComboBox;

namespace {

// Marks every text of one form context, so that a test can tell what went
// through translation.
class MarkingTranslator : public QTranslator
{
public:
    // Keeps the pointer and not a copy of the text, so the context has to outlive the translator;
    // a string literal does.
    explicit MarkingTranslator(const char *context)
        : m_context(context)
    {
    }
    // A QTranslator without loaded data counts as empty, and installTranslator() returns false for
    // an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt that this translator has no entry, and the source text is used
        // instead. Texts of other contexts therefore stay unmarked.
        if (qstrcmp(context, m_context) != 0)
            return {};
        return QStringLiteral("<") + QString::fromUtf8(sourceText) + QStringLiteral(">");
    }

private:
    const char *m_context;
};

// The label that names a control: in a grid, the label in column 0 of the
// control's row; in a holder of its own, the holder's label.
QString labelTextBeside(QWidget *control)
{
    QWidget *holder = control->parentWidget();
    if (auto *grid = qobject_cast<QGridLayout *>(holder->layout())) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(control), &row, &column, &rows, &columns);
        // The cell is empty when the row has no caption, and it may hold something other than a
        // label. Both cases give an empty string, which then fails the comparison with the
        // expected caption.
        QLayoutItem *item = grid->itemAtPosition(row, 0);
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        return label ? label->text() : QString();
    }
    // Labels nested deeper belong to other controls and are left out. With no label, or more than
    // one, the result is an empty string, since no single label can be said to name the control.
    const QList<QLabel *> labels = holder->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    return labels.size() == 1 ? labels.first()->text() : QString();
}

bool saveFormGrab(QWidget &widget, const QString &name)
{
    return widget.grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(name));
}

} // namespace

// The user-sampling editor's two forms, built on plain widgets.
class TestSamplingForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editorForm();
    void editorPages();
    void editorTranslation();
    void splitParts_data();
    void splitParts();
    void splitGroupTitles_data();
    void splitGroupTitles();
    void splitGoToPoints();
    void splitGrown();
    void grabs();
    void uicQuiet_data();
    void uicQuiet();
};

void TestSamplingForms::editorForm()
{
    QWidget top;
    Ui::SamplingEditorWidget ui;
    ui.setupUi(&top);

    QCOMPARE(top.objectName(), QStringLiteral("SamplingEditorWidget"));
    QCOMPARE(top.size(), QSize(675, 439));
    QCOMPARE(top.windowTitle(), QStringLiteral("Form"));
    QVERIFY(qobject_cast<DetachableTabWidget *>(ui.splitTabWidget));
    QCOMPARE(ui.splitTabWidget->property("ID").toString(), QStringLiteral("UserWaveEdit"));
    // The form on its own opens on Points, at index 5. The finished editor starts on Split 1
    // instead, so that choice is not made in the form.
    QCOMPARE(ui.splitTabWidget->currentWidget(), ui.points);
    QCOMPARE(ui.splitTabWidget->tabText(ui.splitTabWidget->currentIndex()), QStringLiteral("Points"));

    QStringList tabs;
    for (int i = 0; i < ui.splitTabWidget->count(); ++i)
        tabs << ui.splitTabWidget->tabText(i);
    QCOMPARE(tabs, QStringList({"Split 1", "Split 2", "Split 3", "Split 4", "Split 5", "Points", "ETC"}));

    QCOMPARE(ui.splitPoints->parentWidget(), ui.points);
    QVERIFY(qobject_cast<kez::ted::gui::SamplingSplitPointUnitWidget *>(ui.splitPoints));

    // The publish variant fills the tone group; here it is empty and untitled.
    QVERIFY(ui.toneBase->title().isEmpty());
    QVERIFY(!ui.toneBase->layout());
    QVERIFY(ui.toneBase->children().isEmpty());
    // A group without content could shrink to almost nothing; the minimum height keeps its place
    // in the layout.
    QVERIFY(ui.toneBase->minimumHeight() >= 30);

    QCOMPARE(ui.lfoVibratoGroupBox->title(), QStringLiteral("Pitch LFO"));
    QCOMPARE(ui.lfoVibratoGroupBox_2->title(), QStringLiteral("Amp LFO"));
    QCOMPARE(ui.lfoAmpRate->parentWidget(), ui.lfoVibratoGroupBox_2);
    QCOMPARE(ui.lfoVibRate->parentWidget(), ui.lfoVibratoGroupBox);
    QCOMPARE(ui.looperLoop->text(), QStringLiteral("Loop"));
    QCOMPARE(ui.looperHold->text(), QStringLiteral("Hold"));
    QCOMPARE(ui.looperLoop->maximumHeight(), 20);
    QCOMPARE(ui.looperHold->minimumHeight(), 20);
}

void TestSamplingForms::editorPages()
{
    QWidget top;
    Ui::SamplingEditorWidget ui;
    ui.setupUi(&top);

    // The editor gives each split page its layout when it puts a unit on it.
    for (QWidget *page : {ui.split1, ui.split2, ui.split3, ui.split4, ui.split5}) {
        // A widget takes only one layout. If the form already gave the page one, a later
        // setLayout() on it would be refused.
        QVERIFY2(!page->layout(), qPrintable(page->objectName()));
        QVERIFY(page->children().isEmpty());
    }

    // Every dial of both LFO groups with its label, top to bottom.
    const QList<EditorPartsDial2 *> dials{ui.lfoVibRate, ui.lfoVibAutoDelay, ui.lfoVibAutoRise, ui.lfoVibAutoDepth,
                                          ui.lfoVibModDepth, ui.lfoVibAfterDepth, ui.lfoAmpRate, ui.lfoAmpAutoDelay,
                                          ui.lfoAmpAutoRise, ui.lfoAmpAutoDepth, ui.lfoAmpModDepth, ui.lfoAmpAfterDepth};
    const QStringList labels{"Rate", "Auto\nDelay", "Auto\nRise", "Auto\nDepth", "Mod\nDepth", "After\nDepth"};
    // The six captions serve both groups, so the two halves of the dial list must follow the same
    // order: index 7, lfoAmpAutoDelay, gives 7 % 6 = 1, the second caption.
    for (int i = 0; i < dials.size(); ++i) {
        QCOMPARE(labelTextBeside(dials.at(i)), labels.at(i % labels.size()));
        QCOMPARE(dials.at(i)->minimumSize(), QSize(30, 30));
        QCOMPARE(dials.at(i)->maximumSize(), QSize(30, 30));
    }
    QVERIFY(qobject_cast<LookupComboBox *>(ui.lfoVibWave));
    QCOMPARE(ui.label_13->text(), QStringLiteral("Wave"));
    QCOMPARE(ui.label_27->text(), QStringLiteral("Wave"));

    // The expanding filler keeps the two holders at the top left.
    QCOMPARE(ui.widget_2->sizePolicy().horizontalStretch(), 1);
    QCOMPARE(ui.widget_2->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

void TestSamplingForms::editorTranslation()
{
    QWidget top;
    Ui::SamplingEditorWidget ui;
    ui.setupUi(&top);

    // setupUi() ran before this translator existed, so the form still shows the source texts. A
    // plain widget does not retranslate itself when a translator is installed, which is why
    // retranslateUi() is called by hand.
    MarkingTranslator translator("SamplingEditorWidget");
    QVERIFY(QCoreApplication::installTranslator(&translator));
    ui.retranslateUi(&top);
    // The widgets hold finished strings by now, so the marks stay in them. Removing the translator
    // before the comparisons keeps it out of later tests even when one of them fails.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(ui.splitTabWidget->tabText(0), QStringLiteral("<Split 1>"));
    QCOMPARE(ui.splitTabWidget->tabText(6), QStringLiteral("<ETC>"));
    QCOMPARE(ui.lfoVibratoGroupBox_2->title(), QStringLiteral("<Amp LFO>"));
    QCOMPARE(ui.groupBox->title(), QStringLiteral("<Looper>"));
    QCOMPARE(ui.label_14->text(), QStringLiteral("<Rate>"));
    // The stem of the detached pages' settings keys never changes with the language.
    QCOMPARE(ui.splitTabWidget->property("ID").toString(), QStringLiteral("UserWaveEdit"));
}

void TestSamplingForms::splitParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("label");

    // Written with their namespaces, because QMetaObject::className() returns the full name.
    const char *dial = "kez::ted::gui::EditorPartsDial2";
    const char *list = "kez::ted::gui::LookupComboBox";
    // The name serves both as the tag of the row and as the object name to look up. An empty label
    // means that the caption is not checked.
    struct Row
    {
        const char *name;
        const char *className;
        const char *label;
    };
    const Row rows[] = {
        {"volume", dial, "Volume"},
        {"pan", dial, "Pan"},
        {"coarse", dial, "Coarse\nTune"},
        {"fine", dial, "Fine\nTune"},
        {"cutoff", dial, "Cutoff"},
        {"touchSense", dial, "Touch\nSense"},
        {"keyFollow", dial, ""},
        {"keyFollowBase", list, ""},
        {"keyRangeLow", list, "Low"},
        {"keyRangeHigh", list, "High"},
        {"originalKey", list, "Original\nKey"},
        {"pitchEnvInitLevel", dial, "Init\nLevel"},
        {"pitchEnvAttackTime", dial, "Atk\nTime"},
        {"pitchEnvReleaseTime", dial, "Rel\nTime"},
        {"pitchEnvReleaseLevel", dial, "Rel\nLevel"},
        {"pitchEnvDepth", dial, "Depth"},
        {"ampEnvInitLevel", dial, "Init\nLv"},
        {"ampEnvAttackTime", dial, "Atk\nTime"},
        {"ampEnvAttackLevel", dial, "Atk\nLv"},
        {"ampEnvDecayTime", dial, "Dec\nTime"},
        {"ampEnvSustainLevel", dial, "Sus\nLv"},
        {"ampEnvReleaseTime1", dial, "Rel1\nTime"},
        {"ampEnvReleaseLevel1", dial, "Rel1\nLv"},
        {"ampEnvReleaseTime2", dial, "Rel2\nTime"},
        {"ampEnvReleaseLevel2", dial, "Rel2\nLv"},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.name << row.className << row.label;
}

void TestSamplingForms::splitParts()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, label);

    QWidget top;
    Ui::SamplingSplitUnitWidget ui;
    ui.setupUi(&top);
    QCOMPARE(top.objectName(), QStringLiteral("SamplingSplitUnitWidget"));
    QCOMPARE(top.size(), QSize(539, 478));

    // Searches the whole tree below top, so a control is found in whatever holder it sits. Its
    // caption, in contrast, is looked for only in that holder.
    auto *control = top.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->metaObject()->className(), className);
    QCOMPARE(control->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(control->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // Equal minimum and maximum sizes fix a dial at 30 by 30. For the lists, the size policies
    // above are the only geometry compared.
    if (qobject_cast<EditorPartsDial2 *>(control)) {
        QCOMPARE(control->minimumSize(), QSize(30, 30));
        QCOMPARE(control->maximumSize(), QSize(30, 30));
    }
    if (!label.isEmpty())
        QCOMPARE(labelTextBeside(control), label);
}

void TestSamplingForms::splitGroupTitles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");

    // Seven frames without captions: the tone group, the original key and
    // the five amplitude-envelope sub-groups.
    for (const char *untitled : {"groupBox", "groupBox_6", "groupBox_7", "groupBox_8", "groupBox_9", "groupBox_10",
                                 "groupBox_11"})
        QTest::newRow(untitled) << untitled << QString();
    QTest::newRow("groupBox_2") << "groupBox_2" << "Key Follow";
    QTest::newRow("groupBox_5") << "groupBox_5" << "Key Range";
    QTest::newRow("groupBox_3") << "groupBox_3" << "Pitch Envelope";
    QTest::newRow("groupBox_4") << "groupBox_4" << "Amp Envelope";
    QTest::newRow("pointsBase") << "pointsBase" << "Points";
}

void TestSamplingForms::splitGroupTitles()
{
    QFETCH(QString, name);
    QFETCH(QString, title);

    QWidget top;
    Ui::SamplingSplitUnitWidget ui;
    ui.setupUi(&top);
    auto *group = top.findChild<QGroupBox *>(name);
    QVERIFY(group);
    // The untitled rows carry a null string. Qt treats a null and an empty string as equal, so a
    // group with an empty title passes.
    QCOMPARE(group->title(), title);
}

void TestSamplingForms::splitGoToPoints()
{
    QWidget top;
    Ui::SamplingSplitUnitWidget ui;
    ui.setupUi(&top);

    QCOMPARE(ui.goToPoints->text(), QStringLiteral("Edit Points"));
    QCOMPARE(ui.goToPoints->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(ui.goToPoints->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(ui.goToPoints->parentWidget(), ui.widget_16);
    // The amplitude envelope's first sub-group has only its lower row.
    QVERIFY(ui.widget_18->children().isEmpty());
    QCOMPARE(ui.ampEnvInitLevel->parentWidget(), ui.widget);
    QCOMPARE(ui.widget->parentWidget(), ui.groupBox_7);
    // The publish variant fills the "Points" group; here it is empty.
    QVERIFY(!ui.pointsBase->layout());
    QVERIFY(ui.pointsBase->children().isEmpty());
}

void TestSamplingForms::splitGrown()
{
    QWidget top;
    Ui::SamplingSplitUnitWidget ui;
    ui.setupUi(&top);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    // Measured once the window is exposed and its first layout is done, so that later differences
    // come from the resize alone.
    const int pointsHeight = ui.pointsBase->height();
    const int pitchHeight = ui.groupBox_3->height();

    // Twice the designed height at the same width, so exactly 478 pixels more are there to be
    // shared out.
    top.resize(539, 2 * 478);
    // Applies the new geometry at once; otherwise the heights below could still be the old ones
    // until the event loop had run.
    top.layout()->activate();
    QCOMPARE(top.height(), 2 * 478);
    QCOMPARE(ui.widget_15->size(), ui.widget_15->sizeHint());
    QCOMPARE(ui.groupBox_3->height(), pitchHeight);
    QCOMPARE(ui.groupBox_3->height(), ui.groupBox_3->sizeHint().height());
    // All of the extra height has to end up in this group. If another part of the column stretched
    // as well, the sum would fall short of the 478 pixels.
    QCOMPARE(ui.pointsBase->height(), pointsHeight + 478);
}

void TestSamplingForms::grabs()
{
    QWidget editor;
    Ui::SamplingEditorWidget editorUi;
    editorUi.setupUi(&editor);
    QWidget split;
    Ui::SamplingSplitUnitWidget splitUi;
    splitUi.setupUi(&split);
    editor.show();
    split.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(QTest::qWaitForWindowExposed(&split));
    QVERIFY(saveFormGrab(split, QStringLiteral("samplingsplitunitform.png")));
    // Has to come before the tab is switched: the form opens on Points, and the image after this
    // one is of the ETC page.
    QVERIFY(saveFormGrab(editor, QStringLiteral("samplingeditorform-points.png")));
    editorUi.splitTabWidget->setCurrentWidget(editorUi.etc);
    QVERIFY(saveFormGrab(editor, QStringLiteral("samplingeditorform-etc.png")));
}

void TestSamplingForms::uicQuiet_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("editor") << "samplingeditorwidget.ui";
    QTest::newRow("split unit") << "samplingsplitunitwidget.ui";
}

void TestSamplingForms::uicQuiet()
{
    QFETCH(QString, form);

    QProcess uic;
    // With -o the header goes to a file, quiet_samplingeditorwidget.ui.h for the editor row, so a
    // quiet run leaves standard output empty.
    uic.start(QStringLiteral(QZ_UIC), {QDir(QStringLiteral(QZ_FORMS_DIR)).filePath(form), QStringLiteral("-o"),
                                       QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("quiet_") + form + ".h")});
    // Waits for up to a minute. The result is also false when uic could not be started, so the
    // checks below are reached only after it has run.
    QVERIFY(uic.waitForFinished(60000));
    // The exit code has a meaning only after a normal exit, so this is compared first.
    QCOMPARE(uic.exitStatus(), QProcess::NormalExit);
    QCOMPARE(uic.exitCode(), 0);
    // A warning from uic need not change its exit code, so both output channels have to be
    // compared as well.
    QCOMPARE(QString::fromLocal8Bit(uic.readAllStandardError()), QString());
    QCOMPARE(QString::fromLocal8Bit(uic.readAllStandardOutput()), QString());
}

QTEST_MAIN(TestSamplingForms)
#include "tst_samplingforms.moc"
