/*
 * Runs a round trip of one performance through the parameter-edit page: instrument to page, page
 * to file by the save button, file back to page and instrument by the load button. Part 1's volume
 * serves as the marker. It starts at 77, and once the file exists the page is set to 12 and the
 * instrument to 5. A final 77 in both places can therefore only have come from the file. The rig
 * is started once for the class, while its window is built and torn down around each test
 * function.
 */
#include "boxwatcher.h"
#include "datacategory.h"
#include "editorwidgetbase.h"
#include "fileresult.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "filedialoganswer.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "pstypes.h"
#include "qzfile.h"
#include "requestedmessages.h"

#include <QDir>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using kez::dman::file::QzFile;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr ushort kParamFilePartVolumeId = 108; // of part 1, block {0}

// The packed performance with part 1 at `volume`, defaults elsewhere.
QByteArray paramFilePerformance(int volume)
{
    PsDataContainer set(PS::Patch);
    set.setValues({{PsDataContainer::makeKey(PS::Patch, kParamFilePartVolumeId, {0}, 0), QString::number(volume)}});
    return kez::ted::data::encodePsDataContainer(set);
}

QByteArray paramFileDefaults(PS::Category category)
{
    const PsDataContainer set(category);
    return kez::ted::data::encodePsDataContainer(set);
}

// Reverses paramFilePerformance(), so that a file's entry and an instrument's area can both be
// checked as a plain number.
int paramFileVolume(const QByteArray &performance)
{
    PsDataContainer set(PS::Patch);
    set.decrementWriteBlock();
    kez::ted::data::decodePsBlobInto(set, performance);
    return set.value(kParamFilePartVolumeId, {0}, 0);
}

} // namespace

// The parameter-edit page's file buttons in the built window on a loopback
// instrument: a performance saved to a file and opened again.
class TestMainWindowParameterFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void performanceSavedAndOpened();

private:
    ParameterEditorRootWidget *page() const { return m_rig.parameterEditorPage(); }
    // Clicks the tab's tool button and answers the file dialog with `path`.
    void clickWithFile(ParameterEditorWidget *tab, const char *button, const QString &path);

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowParameterFiles::initTestCase()
{
    // Set ahead of start() and build(), since the test needs the page in the window.
    m_rig.withParameterEditor = true;
    QVERIFY(m_rig.start());
}

void TestMainWindowParameterFiles::cleanupTestCase()
{
    m_rig.stop();
}

void TestMainWindowParameterFiles::init()
{
    m_rig.prepare();
    m_rig.build();
}

void TestMainWindowParameterFiles::cleanup()
{
    m_rig.tearDown();
}

void TestMainWindowParameterFiles::clickWithFile(ParameterEditorWidget *tab, const char *button, const QString &path)
{
    // In place before the click: a modal dialog keeps click() from returning until something
    // answers it.
    ModalAnswerer<QFileDialog> dialogs({fileChosen(path)});
    auto *tool = tab->findChild<QToolButton *>(QLatin1String(button));
    QVERIFY(tool && tool->isVisible());
    tool->click();
    // Fails when the click brought up no file dialog, which would otherwise pass unnoticed.
    QCOMPARE(dialogs.answered(), 1);
}

void TestMainWindowParameterFiles::performanceSavedAndOpened()
{
    // Every set the page's tabs read is on the instrument.
    for (const PS::Category category : {PS::Patch, PS::Tone, PS::Melody, PS::Drum, PS::Drawbar, PS::LayerTone,
                                        PS::Synth, PS::Dsp, PS::Spec})
        m_rig.instrument().setArea(category, PS::User, 0, paramFileDefaults(category));
    // Has to follow the loop, which also fills PS::Patch and would put the default volume back
    // over the 77.
    m_rig.instrument().setArea(PS::Patch, PS::User, 0, paramFilePerformance(77));
    RequestedMessages requested;
    BoxWatcher boxes(QMessageBox::Ok);

    m_rig.openParameterEditor();
    ParameterEditorWidget *tab = page()->tabPatch();
    // clickWithFile() insists on a visible button, so the tab must be the current one first.
    page()->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentWidget(tab);
    QTRY_VERIFY(tab->isVisible());
    // Kept for the whole test: the checks after the load read this same container, so opening a
    // file has to fill it in place.
    PsDataContainer *performance = tab->editorOfCategory(PS::Patch)->psDataContainer();

    // Save: the instrument's current performance goes into the file.
    const QString path = QDir(m_rig.data->path()).filePath(QStringLiteral("gig.ZPF"));
    clickWithFile(tab, "saveToFile", path);
    QCOMPARE(requested.ids, QList<int>());
    auto file = kez::dman::data::DataCategory::fromCategoryNumber(PS::Patch)->newFile().dynamicCast<QzFile>();
    QCOMPARE(file->load(path), int(kez::dman::file::FileResult::Success));
    QVERIFY(file->validate());
    QCOMPARE(file->entries().size(), 1);
    QCOMPARE(paramFileVolume(file->entries().constFirst().data), 77);
    QCOMPARE(performance->value(kParamFilePartVolumeId, {0}, 0), 77);

    // Changed on the page and on the instrument, then opened again.
    performance->setValue(12, kParamFilePartVolumeId, {0}, 0, true);
    // Lets the traffic from the edit end first; a late write of the 12 could otherwise land on top
    // of the 5 set next.
    QVERIFY(m_rig.instrument().waitIdle(5000));
    m_rig.instrument().setArea(PS::Patch, PS::User, 0, paramFilePerformance(5));
    clickWithFile(tab, "loadFromFile", path);
    QCOMPARE(requested.ids, QList<int>());
    QCOMPARE(performance->value(kParamFilePartVolumeId, {0}, 0), 77);
    // Values opened from a file count as an edit of the page.
    QVERIFY(tab->isParameterEdited());
    // The instrument's area is read only once the transfer is over; earlier it could still hold
    // the 5.
    QVERIFY(m_rig.instrument().waitIdle(5000));
    QCOMPARE(paramFileVolume(m_rig.instrument().area(PS::Patch, PS::User, 0).data), 77);
}

// The class is declared in a source file, so its generated moc code is included after it.
QTEST_MAIN(TestMainWindowParameterFiles)
#include "tst_mainwindowparameterfiles.moc"
