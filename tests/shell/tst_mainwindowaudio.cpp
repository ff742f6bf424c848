/*
 * Drives the audio page of the real main window: each test builds the window on the rig, opens the
 * page with the import tool button and then works on the lists or drops files on them. init()
 * first lays out a new sandbox card with one song and points the settings and the drive source at
 * it, so the window finds that card when it is built. Drops are made with dropOn(), and their
 * outcome is read from the list models, the card's entries and files, and the message boxes
 * BoxWatcher has seen. The loopback rig is started once for the whole run; window and sandbox last
 * for one test.
 */
#include "boxwatcher.h"
#include "cardaudioplayonlytreeview.h"
#include "cardaudiowidget.h"
#include "cardcommandfixture.h"
#include "commandprogressindicator.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "mimedata.h"
#include "sddirselecttoolbutton.h"
#include "diskspaceinfo.h"
#include "settings.h"
#include "syntheticdrop.h"
#include "wavchunks.h"
#include "wavefiletreeview.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace kez::dman;
using namespace kez::dman::gui;
using cardtest::CardSandbox;
using cardtest::Entry;

namespace {

constexpr int FinishWaitMs = 60000;

QByteArray cardWav(int frames)
{
    // Four bytes a frame, so cardWav(100) carries 400 data bytes. The formula stays within -90 to
    // 89 and so fits a signed char: i = 0 gives -90, i = 1 gives -77, and i = 14 wraps to 2 - 90 =
    // -88.
    QByteArray data(frames * 4, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 13) % 180 - 90);
    return wavchunks::canonical(data);
}

// Patterned sample bytes.
QByteArray samples(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    // The product outgrows a byte and keeps its low eight bits: i = 24 gives 264, stored as 8.
    for (int i = 0; i < size; ++i)
        data[i] = char(i * 11);
    return data;
}

} // namespace

// The audio page in the built window, the card and the WAVE folder in
// temporary folders, the instrument on a loopback pair.
class TestMainWindowAudio : public QObject
{
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it creates the application, so Qt starts up with this locale.
    static void initMain() { qputenv("LC_ALL", "C.UTF-8"); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageIsOpenedAndListed();
    void capacityTextFitsAtTheDefaultSize();
    void pcFileIsImportedOntoTheCard();
    void recordingsOfOtherProgramsAreImported();
    void cardRowOnTheTrashIsDeleted();
    void brokenCardFileShowsItsError();

private:
    // Finds a widget below the window by object name and type together. It dereferences the
    // window, so m_rig.build() must have run in the same test.
    template<typename T>
    T *child(const char *name) const
    {
        T *widget = m_rig.window->findChild<T *>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }
    CardAudioWidget *page() const { return child<CardAudioWidget>("pageAudio"); }
    WaveFileTreeView *pcList() const { return child<WaveFileTreeView>("pcWaveFileTreeView"); }
    CardAudioPlayOnlyTreeView *cardList() const { return child<CardAudioPlayOnlyTreeView>("cardAudioPlayOnlyTreeView"); }
    QString cardRoot() const { return m_card->root().filePath(QStringLiteral("card")); }

    loopbackwindow::WindowRig m_rig;
    std::unique_ptr<CardSandbox> m_card;
};

void TestMainWindowAudio::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestMainWindowAudio::cleanupTestCase()
{
    m_rig.stop();
    // The source installed by init() is static state holding a sandbox path, so it is emptied once
    // the last test is over.
    SdDirSelectToolButton::setDefaultDriveSource({}, {});
}

void TestMainWindowAudio::init()
{
    m_card = std::make_unique<CardSandbox>();
    QVERIFY(m_card->isValid());
    // 4294967296 bytes. The cast comes before the shift because shifting a 32-bit int by 32 is
    // undefined.
    CardSandbox::reportFreeBytes(quint64(1) << 32);
    // The entry and the wave file below share the name _0000001; together they are the one song
    // the tests count from. The data name is padded with spaces to its fixed length, which is why
    // a later test trims it.
    m_card->writeControlFile({cardtest::entry("_0000001", 2, QStringLiteral("SONG").leftJustified(Entry::DataNameLength))});
    m_card->cardFile(QStringLiteral("_0000001.WV7"), cardWav(100));
    const QString root = cardRoot();
    // The lambda holds its own copy of root, since it is called long after init() has returned.
    SdDirSelectToolButton::setDefaultDriveSource([root] { return QFileInfoList{QFileInfo(root + '/')}; },
                                                 [](const QString &) { return QStringLiteral("CARD"); });
    etc::Settings *settings = etc::Settings::instance();
    settings->mainDataDirectory = m_card->pc().absolutePath();
    settings->waveDataDirectory = m_card->pc().absolutePath();
    settings->sdCardDirectory = root;
    settings->midiAutoSearch = true;
    settings->save();
}

void TestMainWindowAudio::cleanup()
{
    // The window goes before the sandbox, because its lists show folders inside it.
    m_rig.window.reset();
    m_card.reset();
}

void TestMainWindowAudio::pageIsOpenedAndListed()
{
    m_rig.build();
    QVERIFY(qobject_cast<CardAudioWidget *>(m_rig.window->findChild<QWidget *>(QStringLiteral("pageAudio"))));
    // Written after the window is built and before the page is opened, so the file can be listed
    // only if opening the page reads the folder again.
    m_card->pcFile(QStringLiteral("late.wav"), cardWav(10));
    QSignalSpy pcListed(pcList(), &WaveFileTreeView::selected);
    QSignalSpy cardListed(cardList(), &CardAudioTreeView::cardLoadSucceeded);
    child<QToolButton>("toolButtonAudioImport")->click();
    QCOMPARE(page()->parentWidget()->objectName(), QStringLiteral("stackedWidget"));
    QCOMPARE(qobject_cast<QStackedWidget *>(page()->parentWidget())->currentWidget(), page());
    // Checked without waiting: both lists must have been filled by the time click() returns. The
    // capacity text further down may come later and is polled.
    QVERIFY(!pcListed.isEmpty());
    QVERIFY(!cardListed.isEmpty());
    QCOMPARE(pcList()->model()->index(0, 0).data().toString(), QStringLiteral("late.wav"));
    QCOMPARE(cardList()->model()->rowCount(), 1);
    QTRY_VERIFY(!child<QProgressBar>("sdProgressBar")->text().isEmpty());
    QVERIFY(page()->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("audiopage.png"))));
}

// A large card's capacity text shows whole at the default window size.
void TestMainWindowAudio::capacityTextFitsAtTheDefaultSize()
{
    constexpr quint64 MiB = quint64(1) << 20;
    etc::DiskSpaceInfo::setQuery([](const QDir &) {
        // The first figure is 258019 - 188879 = 69140 MiB, the second the total of 258019 MiB. The
        // bar shows their difference, 188879, in front of the total.
        return etc::DiskSpaceInfo::Space{(258019 - 188879) * MiB, 258019 * MiB};
    });
    etc::Settings::instance()->windowGeometry = QRect(0, 0, 800, 600);
    m_rig.build();
    m_rig.window->resize(800, 600);
    child<QToolButton>("toolButtonAudioImport")->click();
    auto *bar = child<QProgressBar>("sdProgressBar");
    QTRY_COMPARE(bar->text(), QStringLiteral("188879MB / 258019MB"));
    QTRY_VERIFY(bar->isVisible());
    // The second condition matters: with a minimum width of 0 the first would hold for a bar of no
    // width at all.
    QTRY_VERIFY2(bar->width() >= bar->minimumWidth() && bar->minimumWidth() > 0,
                 qPrintable(QStringLiteral("%1 / %2").arg(bar->width()).arg(bar->minimumWidth())));
    QVERIFY(bar->width() > bar->fontMetrics().horizontalAdvance(bar->text()));
    QVERIFY(page()->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("audiopage800.png"))));
}

void TestMainWindowAudio::pcFileIsImportedOntoTheCard()
{
    const QString wav = m_card->pcFile(QStringLiteral("new.wav"), cardWav(300));
    m_rig.build();
    child<QToolButton>("toolButtonAudioImport")->click();
    auto *total = child<CommandProgressIndicator>("commandProgressIndicator")
                      ->findChild<QProgressBar *>(QStringLiteral("progressBarTotal"));
    QStringList counts;
    // Slots run in the order they were connected, so these lambdas read the total bar after the
    // slots connected while the window was built. One file gives two readings, 0/1 when it is
    // registered and 1/1 when it is finished.
    connect(cardList(), &CardAudioTreeView::newCommandRegistered, this, [&] { counts.append(total->format()); });
    connect(cardList(), &CardAudioTreeView::commandFinished, this, [&] { counts.append(total->format()); });
    BoxWatcher watcher;
    data::MimeData payload(pcList());
    payload.filePaths = {wav};
    // An item view receives its drops through its viewport, so the event is sent there and not to
    // the view itself.
    QWidget *target = cardList()->viewport();
    dropOn(target, target->rect().center(), &payload);
    QTRY_COMPARE_WITH_TIMEOUT(counts.size(), 2, FinishWaitMs);
    QCOMPARE(counts, (QStringList{"0/1", "1/1"}));
    // The seeded song and the imported file make two, both in the list and in the card's entries.
    QTRY_COMPARE(cardList()->model()->rowCount(), 2);
    QCOMPARE(m_card->entries().size(), 2);
    QCOMPARE(watcher.seen.size(), 0);
}

// Extensible headers of integer PCM and odd data without its closing pad
// byte come onto the card; floats stay refused.
void TestMainWindowAudio::recordingsOfOtherProgramsAreImported()
{
    using namespace wavchunks;
    // Sizes follow channels times bytes per sample: 2 x 3 = 6 bytes a frame for stereo24, 6 x 2 =
    // 12 for surround, whose mask 0x3F sets one bit for each of the six channels. The mono8 data
    // is 501 bytes long, an odd count that RIFF would normally pad to 502.
    const QStringList imported{
        m_card->pcFile(QStringLiteral("stereo24.wav"), extensibleFile(samples(6 * 500), extensible(2, 44100, 24))),
        m_card->pcFile(QStringLiteral("surround.wav"), extensibleFile(samples(12 * 500), extensible(6, 48000, 16), 0x3F)),
        m_card->pcFile(QStringLiteral("mono8.wav"), riff(fmtChunk(pcm(1, 22050, 8)) + rawChunk("data", 501, samples(501)))),
    };
    const QString floats = m_card->pcFile(
        QStringLiteral("floats.wav"),
        riff(chunk("fmt ", extensibleFmtBody(extensible(2, 44100, 32), 32, 3, FloatSubFormat)) + chunk("data", samples(800))));
    m_rig.build();
    child<QToolButton>("toolButtonAudioImport")->click();
    BoxWatcher watcher;
    QSignalSpy finished(cardList(), &CardAudioTreeView::commandFinished);
    data::MimeData payload(pcList());
    payload.filePaths = imported + QStringList{floats};
    QWidget *target = cardList()->viewport();
    dropOn(target, target->rect().center(), &payload);
    // The refused file reports its finish too, so four signals come for three imports. The four
    // rows are the seeded song and those three.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 4, FinishWaitMs);
    QTRY_COMPARE(cardList()->model()->rowCount(), 4);
    QStringList names;
    for (const Entry &entry : m_card->entries())
        names.append(entry.dataName.trimmed());
    QCOMPARE(names, (QStringList{"SONG", "stereo24", "surround", "mono8"}));
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Format Error\nfloats.wav"));
    QVERIFY(page()->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("audiopageimported.png"))));
}

void TestMainWindowAudio::cardRowOnTheTrashIsDeleted()
{
    m_rig.build();
    child<QToolButton>("toolButtonAudioImport")->click();
    QCOMPARE(cardList()->model()->rowCount(), 1);
    cardList()->selectionModel()->select(cardList()->model()->index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    data::MimeData payload(cardList());
    payload.filePaths = {m_card->audio().filePath(QStringLiteral("_0000001.WV7"))};
    // The payload names the card row twice, by its file path and by its control entry, and both
    // must be gone afterwards. The checks do not wait, so the deletion has to be done when
    // dropOn() returns.
    payload.cardEntries = m_card->entries();
    QWidget *target = child<QLabel>("trashLabel_3");
    dropOn(target, target->rect().center(), &payload);
    QCOMPARE(m_card->entries(), QList<Entry>());
    QVERIFY(!m_card->cardFiles().contains(QStringLiteral("_0000001.WV7")));
}

void TestMainWindowAudio::brokenCardFileShowsItsError()
{
    m_rig.build();
    child<QToolButton>("toolButtonAudioImport")->click();
    // This file has no entry in the control file, so the payload brings one made up for it. The
    // drop goes the other way from the imports, from the card to the PC list.
    const QString broken = m_card->cardFile(QStringLiteral("_0000002.WV7"), QByteArray("not a WAV file"));
    BoxWatcher watcher;
    data::MimeData payload(cardList());
    payload.filePaths = {broken};
    payload.cardEntries = {cardtest::entry("_0000002", 2, QStringLiteral("BROKEN"))};
    QWidget *target = pcList()->viewport();
    dropOn(target, target->rect().center(), &payload);
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, QStringLiteral("File Format Error"));
}

QTEST_MAIN(TestMainWindowAudio)
#include "tst_mainwindowaudio.moc"
