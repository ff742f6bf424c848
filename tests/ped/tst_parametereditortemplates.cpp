/*
 * Builds the complete parameter-edit root widget once, on a test instrument rig, and then inspects
 * it without changing it. initTestCase() takes the steps in the order they depend on: settings,
 * rig, page. Warnings and critical messages raised while the page is built end in m_reports, which
 * nothingReported() compares with an empty list. selectorsShowEntries() then looks through the
 * combo boxes, with one row per editor of the five tabs.
 */
#include "editorwidgetbase.h"
#include "messagecatcher.h"
#include "parametereditorpage.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "pedtabrig.h"
#include "toneeditorsettings.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
using kez::ted::gui::EditorWidgetBase;

// The parameter-edit page as the program builds it: every editor starts with
// its category's empty template. With the tone editor's settings at their
// defaults, whose list files the program does not carry, loading reports
// nothing, every selector shows an entry and none lists "/ERROR".
class TestParameterEditorTemplates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void nothingReported();
    void selectorsShowEntries_data();
    void selectorsShowEntries();

private:
    QTemporaryDir m_dir;
    tedtest::InstrumentRig m_rig;
    std::unique_ptr<ParameterEditorRootWidget> m_page;
    QStringList m_reports;
};

void TestParameterEditorTemplates::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString iniPath = m_dir.filePath(QStringLiteral("editor.ini"));
    QFile ini(iniPath);
    // Opening for writing creates the file and closing it at once leaves it empty, so the settings
    // find no stored value in it.
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.close();
    kez::ted::data::ToneEditorSettings::createInstance(iniPath);
    QVERIFY(pedtest::startProgramCommunicatorRig(m_rig));
    // Created after the rig has started: messages from that start are not counted, those from
    // building and initializing the page are.
    MessageCatcher catcher({QtCriticalMsg, QtWarningMsg});
    m_page = std::make_unique<ParameterEditorRootWidget>();
    // The busy count is raised for the whole of initialize(); the increment needs its matching
    // decrement.
    m_rig.communicator->incrementBusy();
    m_page->initialize();
    m_rig.communicator->decrementBusy();
    m_reports = catcher.texts(QtCriticalMsg) + catcher.texts(QtWarningMsg);
}

void TestParameterEditorTemplates::cleanupTestCase()
{
    m_page.reset();
    m_rig.stop();
}

void TestParameterEditorTemplates::nothingReported()
{
    QCOMPARE(m_reports, QStringList());
}

void TestParameterEditorTemplates::selectorsShowEntries_data()
{
    QTest::addColumn<EditorWidgetBase *>("editor");
    // QTest runs initTestCase() before it asks for rows, so the page is complete here.
    for (ParameterEditorWidget *tab :
         {m_page->tabPatch(), m_page->tabTone(), m_page->tabDsp(), m_page->tabMixer(), m_page->tabSpec()}) {
        for (const kez::ped::gui::ParameterEditorPage *page : tab->pages()) {
            for (EditorWidgetBase *editor : page->editors()) {
                const QByteArray name = tab->objectName().toLatin1() + ' ' + editor->metaObject()->className();
                QTest::newRow(name.constData()) << editor;
            }
        }
    }
}

void TestParameterEditorTemplates::selectorsShowEntries()
{
    QFETCH(EditorWidgetBase *, editor);
    QStringList blank;
    QStringList errors;
    // Findings are collected over all of the editor's boxes, so that one failure lists every box
    // concerned.
    for (const QComboBox *box : editor->findChildren<QComboBox *>()) {
        const QString at = box->objectName() + QLatin1Char('@') + box->parentWidget()->objectName();
        if (box->findText(QStringLiteral("/ERROR"), Qt::MatchContains) >= 0)
            errors.append(at);
        // A box without entries passes; one with entries must show more than spaces.
        if (box->count() > 0 && box->currentText().trimmed().isEmpty())
            blank.append(at);
    }
    QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("/ERROR in ") + errors.join(QLatin1String(", "))));
    QVERIFY2(blank.isEmpty(), qPrintable(QStringLiteral("blank: ") + blank.join(QLatin1String(", "))));
}

QTEST_MAIN(TestParameterEditorTemplates)
#include "tst_parametereditortemplates.moc"
