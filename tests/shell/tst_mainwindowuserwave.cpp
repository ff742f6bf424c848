/*
 * Drives the user-wave page inside a real main window, found by object name, and checks what the
 * page, the window and the written files show afterwards. One rig is started for the whole run,
 * while each test gets a freshly built window. A typical test shows the page, feeds it generated
 * sine PCM and split points, picks a format and then clicks buttons or triggers menu entries.
 * Outside parts are replaced first: a fake player writes to a shared log, lambdas stand in for the
 * file choosers, and helpers answer modal dialogs. These must be in place before the click or
 * trigger that needs them.
 */
#include "boxwatcher.h"
#include "commandprogressindicator.h"
#include "fakepreviewplayer.h"
#include "loopbackwindow.h"
#include "mainwindow.h"
#include "messagedialog.h"
#include "modalanswerer.h"
#include "psbitplacement.h"
#include "pstypes.h"
#include "qzdatafiles.h"
#include "splitpointeditor.h"
#include "splitsampleerrors.h"
#include "userwaveconvertgaindialog.h"
#include "userwaveconvertwidget.h"
#include "wavfile.h"

#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <cmath>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

// A 440 Hz sine of `frames` samples, 16-bit little-endian.
QByteArray userWaveSine(int frames, int rate, double amplitude)
{
    // Two bytes per sample, so sample i starts at byte 2 * i. The amplitude must stay within
    // 32767, since the cast to qint16 does not clamp.
    QByteArray data(frames * 2, '\0');
    // The phase is computed in double from M_PI on, so dividing by the integer rate loses nothing;
    // at 44100 Hz one cycle takes about 100 samples.
    for (int i = 0; i < frames; ++i)
        qToLittleEndian<qint16>(qint16(amplitude * std::sin(2 * M_PI * 440 * i / rate)), data.data() + 2 * i);
    return data;
}

} // namespace

// The user-wave page in the built window: placed but not offered, its mode-lock
// requests, and a wave converted on it.
class TestMainWindowUserWave : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageIsPlacedButNotOffered();
    void pageLocksAndReleasesTheModes();
    void waveIsConvertedOnThePage();
    void previewLocksTheModesUntilItEnds();
    void closingTheWindowStopsThePreview();
    void toneSavedAndOpenedThroughTheMenus();
    void waveExportedThroughTheMenu();
    void closingAsksForAChangedTone_data();
    void closingAsksForAChangedTone();

private:
    template<class T>
    T *child(const char *name) const
    {
        // The search covers the whole widget tree and gives null when no child has both this name
        // and this type. Callers use the result unchecked, so renaming a widget breaks them here.
        return m_rig.window->findChild<T *>(QLatin1String(name));
    }
    // Looked up anew on each call and needs a living window: once a test has reset m_rig.window,
    // it must not be called.
    UserWaveConvertWidget *page() const { return child<UserWaveConvertWidget>("pageUserWave"); }
    void showPage();
    // The entry `text` of the menu of the page's tool button `button`; null when missing.
    QAction *menuAction(const char *button, const QString &text) const;
    // Shows the page with a short stereo wave and a fake player writing into `log`.
    void showPageWithWave(const std::shared_ptr<FakePreviewLog> &log);

    loopbackwindow::WindowRig m_rig;
};

void TestMainWindowUserWave::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestMainWindowUserWave::cleanupTestCase()
{
    m_rig.stop();
}

// Runs before each test function and each data row, so formats, splits and the changed state of
// one case don't reach the next.
void TestMainWindowUserWave::init()
{
    m_rig.prepare();
    m_rig.build();
}

// Qt Test calls this after a failed test too, so the next case still starts from a torn-down
// window.
void TestMainWindowUserWave::cleanup()
{
    m_rig.tearDown();
}

void TestMainWindowUserWave::showPage()
{
    // The spy has to exist before the page is switched, or a signal sent during the switch would
    // go uncounted. Exactly one is expected.
    QSignalSpy transitioned(m_rig.window.get(), &MainWindow::userWaveConvertModeTransitioned);
    child<QStackedWidget>("stackedWidget")->setCurrentWidget(page());
    QTRY_VERIFY(page()->isVisible());
    QCOMPARE(transitioned.size(), 1);
}

QAction *TestMainWindowUserWave::menuAction(const char *button, const QString &text) const
{
    // The text must match exactly, so an added mnemonic or ellipsis in the menu makes the lookup
    // return null.
    for (QAction *entry : child<QToolButton>(button)->menu()->actions()) {
        if (entry->text() == text)
            return entry;
    }
    return nullptr;
}

void TestMainWindowUserWave::pageIsPlacedButNotOffered()
{
    QVERIFY(page());
    // The index counts from 0, so the page is the fifth in the stack.
    QCOMPARE(child<QStackedWidget>("stackedWidget")->indexOf(page()), 4);
    // isVisibleTo() tells whether the button would show along with the window, so the answer
    // doesn't depend on the window being on screen.
    QVERIFY(!child<QToolButton>("toolButtonUserWaveConvert")->isVisibleTo(m_rig.window.get()));
    // The audio button stays, so does the separator before it.
    QVERIFY(child<QToolButton>("toolButtonAudioImport")->isVisibleTo(m_rig.window.get()));
    QVERIFY(child<QWidget>("frameWave")->isVisibleTo(m_rig.window.get()));
    QVERIFY(!page()->isVisible());
    showPage();
    QVERIFY(page()->isFromTemplate());
    QCOMPARE(page()->splitPointEditor()->handles().size(), 5);
}

void TestMainWindowUserWave::pageLocksAndReleasesTheModes()
{
    showPage();
    QWidget *modes = child<QWidget>("frameModeChanger");
    QVERIFY(modes->isEnabled());
    // The page's signals are emitted by hand, which tests the window's connections without a
    // preview. The checks follow at once, with no event loop between, so the window must react
    // within the emit.
    emit page()->disablingModeChangeRequired();
    QVERIFY(!modes->isEnabled());
    emit page()->enablingModeChangeRequired();
    QVERIFY(modes->isEnabled());
}

void TestMainWindowUserWave::waveIsConvertedOnThePage()
{
    showPage();
    UserWaveConvertWidget *wave = page();
    wave->setSourceNames(QString(), {QStringLiteral("sine.wav")});
    wave->setSourceWave({userWaveSine(44100, 44100, 12000), userWaveSine(44100, 44100, 6000)}, 44100);
    // Set while the page still has its initial 21 kHz format, so the switch to index 3, 42 kHz
    // stereo, rescales them: the last end goes from 90000 to 180000.
    wave->setSplitPoints({{0, 1000, 10000}, {10004, 12000, 20000}, {20004, 20004, 30000}, {30004, 40000, 50000},
                          {50004, 60000, 90000}});
    child<QComboBox>("format")->setCurrentIndex(3);
    // No event loop runs after the format switch, so the conversion must be complete when
    // setCurrentIndex() returns.
    QVERIFY(wave->isConvertedPcmCurrent());
    QCOMPARE(wave->convertedRate(), 42819);
    QCOMPARE(wave->splitPoints().at(4).end, 180000u);
    // Setting waves and splits from code and switching the format don't count as a change by the
    // user.
    QVERIFY(!wave->isChanged());
    for (int i = 0; i < 3; ++i)
        child<QToolButton>("expansion")->click();
    // save() returns false when the target folder doesn't exist, so QZ_GRAB_DIR has to be there
    // before the run.
    QVERIFY(wave->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("userwavepage.png"))));
}

void TestMainWindowUserWave::showPageWithWave(const std::shared_ptr<FakePreviewLog> &log)
{
    showPage();
    UserWaveConvertWidget *wave = page();
    // Set before anything is played, so that the preview goes to the fake player and its log.
    wave->setPreviewPlayerFactory(FakePreviewPlayer::factory(log));
    wave->setSourceNames(QString(), {QStringLiteral("sine.wav")});
    wave->setSourceWave({userWaveSine(21409, 21409, 12000), userWaveSine(21409, 21409, 6000)}, 21409);
    child<QComboBox>("format")->setCurrentIndex(1);
    QVERIFY(wave->isConvertedPcmCurrent());
}

// A preview locks the window's modes; its end by the page's timer releases them.
void TestMainWindowUserWave::previewLocksTheModesUntilItEnds()
{
    auto log = std::make_shared<FakePreviewLog>();
    showPageWithWave(log);
    UserWaveConvertWidget *wave = page();
    // Split 2: 100 frames, then ten times its 50-frame loop; 28 ms at 21409 Hz.
    wave->setSplitPoints({{0, 1000, 2000}, {2004, 2054, 2104}, {3000, 3000, 4000}, {5000, 5000, 6000},
                          {7000, 7000, 8000}});
    QWidget *modes = child<QWidget>("frameModeChanger");
    // Watches for the release of the modes, which the page's timer brings about once the event
    // loop runs.
    QSignalSpy enabling(wave, &UserWaveConvertWidget::enablingModeChangeRequired);
    child<QToolButton>("playSplit2")->click();
    QVERIFY(log->playing);
    QCOMPARE(log->played.constFirst().info.channels, quint16(2));
    // 100 frames plus 10 * 50 looped ones make 600, at 4 bytes per stereo frame of 16-bit samples.
    QCOMPARE(log->played.constFirst().data.size(), 600 * 4);
    QVERIFY(!modes->isEnabled());
    // Drops signals sent while the preview started, so the wait below is met only by its end. The
    // timer can't have fired yet, as no event loop has run since the click.
    enabling.clear();
    QVERIFY(enabling.wait(5000));
    QVERIFY(!log->playing);
    QVERIFY(modes->isEnabled());
    QVERIFY(!child<QToolButton>("playSplit2")->property("PLAYING").toBool());
}

// Closing the window during a preview stops its player. The page is grabbed
// with split 2 playing.
void TestMainWindowUserWave::closingTheWindowStopsThePreview()
{
    // The test shares ownership of the log, so it can still be read after the window and the
    // player are gone.
    auto log = std::make_shared<FakePreviewLog>();
    showPageWithWave(log);
    // Split 2 lasts 4996 frames plus ten loops of 3000, about 1.6 s at 21409 Hz, long enough to be
    // still playing when the window goes.
    page()->setSplitPoints({{0, 1000, 4000}, {4004, 6000, 9000}, {9004, 12000, 14000}, {14004, 15000, 18000},
                            {18004, 19000, 21000}});
    child<QToolButton>("playSplit2")->click();
    QVERIFY(log->playing);
    QVERIFY(!child<QWidget>("frameModeChanger")->isEnabled());
    QVERIFY(page()->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("userwavepreview.png"))));
    // Destroys the page along with the window; from here on only the log may be used.
    m_rig.window.reset();
    QVERIFY(!log->playing);
    // Exactly one stop and one destruction: the player must be neither left behind nor stopped
    // twice.
    QCOMPARE(log->stops, 1);
    QCOMPARE(log->destroyed, 1);
}

// The page's menus save the tone and open it again; New brings back the template.
// The opened wave is the saved one within the codec's error, around the splits
// as elsewhere, and the file's crest points address the pairs in wave memory.
void TestMainWindowUserWave::toneSavedAndOpenedThroughTheMenus()
{
    showPage();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Window.ZWT"));
    // The first chooser serves Open and the third Save; the second, which returns a list, picks
    // nothing. They hold path by reference, so they are usable only while this function runs.
    page()->setFileChoosers([&path](QWidget *, const QString &, const QString &, const QString &) { return path; },
                            [](QWidget *, const QString &, const QString &, const QString &) { return QStringList(); },
                            [&path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    auto *combo = child<QComboBox>("format");
    QCOMPARE(combo->currentText(), QStringLiteral("21kHz Mono"));
    // The format comes before the splits, because a later switch to another rate would rescale
    // them.
    combo->setCurrentIndex(3);
    page()->setSourceNames(QString(), {QStringLiteral("sine.wav")});
    page()->setSourceWave({userWaveSine(40000, 42819, 12000), userWaveSine(40000, 42819, 6000)}, 42819);
    page()->setSplitPoints({{0, 1000, 10000}, {10004, 12000, 20000}, {20004, 20004, 30000}, {30004, 30004, 30005},
                            {30009, 30009, 30010}});
    {
        // The gain dialog is modal and opens inside trigger(), so whatever accepts it must exist
        // beforehand; otherwise the call would not return.
        ModalAnswerer<UserWaveConvertGainDialog> gain({[](UserWaveConvertGainDialog *dialog) { dialog->accept(); }});
        menuAction("saveButton", QStringLiteral("Save"))->trigger();
        QCOMPARE(gain.answered(), 1);
    }
    QVERIFY(QFile::exists(path));
    const QList<audio::SplitPoints> saved = page()->splitPoints();
    // The channels as the save brought them to tone level.
    QByteArray left;
    QByteArray right;
    audio::splitChannels(page()->convertedPcm().first, true, left, right);
    // The save applies a gain, so the reference needs the same one; otherwise the comparison below
    // would measure the level difference as well as the codec's error.
    const double level = page()->effectiveGain(true, page()->gainDialog()->gain());
    left = audio::applyGain(left, level);
    right = audio::applyGain(right, level);
    file::QzSamplingDataFile written;
    QCOMPARE(written.load(path), 0);
    for (const data::DataFileEntry &entry : written.entries()) {
        if (entry.id != sysex::PS::Sampling)
            continue;
        const kez::ted::data::PsValueMap values = kez::ted::data::decodePsBlob(sysex::PS::Sampling, entry.data);
        // Blocks 0 to 4 and 5 to 9 both run through the five splits, each group with its own base.
        // With an end of 10000, block 0 must hold 469986016 + 20000 = 470006016 and block 5
        // 470396024 + 20000 = 470416024.
        for (int block = 0; block < 10; ++block) {
            const quint32 base = block < 5 ? 469986016u : 470396024u;
            const QString key = QStringLiteral("%1|SAMPLING_SPLIT_CRESTVALUE_AFTER_END_POINT|0").arg(block);
            QCOMPARE(values.value(key), base + 2 * saved.at(block % 5).end);
        }
    }
    // New clears the page first, so what is checked after Open can only come from the file.
    child<QToolButton>("newButton")->click();
    QCOMPARE(combo->currentText(), QStringLiteral("21kHz Mono"));
    QVERIFY(page()->isFromTemplate());
    menuAction("openButton", QStringLiteral("Open"))->trigger();
    QCOMPARE(combo->currentText(), QStringLiteral("42kHz Stereo"));
    QVERIFY(combo->font().bold());
    QCOMPARE(child<QLabel>("fileName")->text(), QStringLiteral("Window.ZWT"));
    QCOMPARE(page()->splitPoints(), saved);
    QVERIFY(!page()->isChanged());
    // The opened source holds one channel in each half of the pair, unlike the converted PCM,
    // which had to be split above.
    for (const auto &[original, opened] : {std::pair{left, page()->sourcePcm().first},
                                           std::pair{right, page()->sourcePcm().second}}) {
        const splitsampleerrors::Errors errors = splitsampleerrors::compare(original, opened, saved);
        QVERIFY2(errors.nearSplits <= splitsampleerrors::kCodecTolerance
                     && errors.elsewhere <= splitsampleerrors::kCodecTolerance,
                 qPrintable(QStringLiteral("%1 near the splits, %2 elsewhere").arg(errors.nearSplits).arg(errors.elsewhere)));
    }
}

// "Export as WAVE File" in the page's save menu writes the whole wave and the
// split folder; the open menu is grabbed to be looked at.
void TestMainWindowUserWave::waveExportedThroughTheMenu()
{
    showPage();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Exported.wav"));
    QString caption;
    page()->setFileChoosers([](QWidget *, const QString &, const QString &, const QString &) { return QString(); },
                            [](QWidget *, const QString &, const QString &, const QString &) { return QStringList(); },
                            [&](QWidget *, const QString &asked, const QString &, const QString &) {
                                // Kept to show that the export, not the plain save, asked for the
                                // path.
                                caption = asked;
                                return path;
                            });
    child<QComboBox>("format")->setCurrentIndex(3);
    page()->setSourceNames(QString(), {QStringLiteral("sine.wav")});
    page()->setSourceWave({userWaveSine(20000, 42819, 12000), userWaveSine(20000, 42819, 6000)}, 42819);
    page()->setSplitPoints({{0, 1000, 10000}, {10004, 12000, 20000}, {20004, 20004, 30000}, {30004, 30004, 30005},
                            {30009, 30009, 30010}});
    QMenu *menu = child<QToolButton>("saveButton")->menu();
    // popup() returns at once, unlike exec(), so the test can go on to grab the open menu.
    menu->popup(child<QToolButton>("saveButton")->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(menu->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("userwavesavemenu.png"))));
    // An open popup grabs mouse and keyboard, so it is closed before the export brings up its
    // dialog.
    menu->hide();
    // Connected before the export, so that the count of 0 below means no message was raised on the
    // way.
    QSignalSpy messages(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));
    {
        ModalAnswerer<UserWaveConvertGainDialog> gain({[](UserWaveConvertGainDialog *dialog) { dialog->accept(); }});
        menuAction("saveButton", QStringLiteral("Export as WAVE File"))->trigger();
        QCOMPARE(gain.answered(), 1);
    }
    QCOMPARE(caption, QStringLiteral("Export as WAVE File"));
    QCOMPARE(messages.size(), 0);
    audio::WavInfo info;
    QCOMPARE(audio::readWavInfo(info, path), 0);
    QCOMPARE(info.samplingRate, 42819);
    QCOMPARE(info.channels, quint16(2));
    // 20000 frames of two 16-bit channels, 80000 bytes: the whole wave is written, not just the
    // part within the splits.
    QCOMPARE(info.dataSize, quint32(20000 * 4));
    QCOMPARE(info.sampler.unityNote, quint8(0));
    // The single loop runs from the start of the first split to the end of the last.
    QCOMPARE(info.sampler.loops, (QList<QPair<qint32, qint32>>{{0, 30010}}));
    // The folder takes the chosen file's base name. Sorting by name fixes the order for the list
    // comparison, and a missing folder gives an empty list, which fails it.
    const QStringList splits = QDir(dir.filePath(QStringLiteral("Exported-splits"))).entryList(QDir::Files, QDir::Name);
    QCOMPARE(splits, (QStringList{"Exported-1.WAV", "Exported-2.WAV", "Exported-3.WAV", "Exported-4.WAV",
                                  "Exported-5.WAV"}));
}

void TestMainWindowUserWave::closingAsksForAChangedTone_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("questions");
    const QString tone = QStringLiteral("User Wave Tone Data has Changed.\nSave Changes?");
    // Cancel ends the close before "Exit?"; No goes on to it (answered No: the window stays).
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringList{tone};
    QTest::newRow("no") << int(QMessageBox::No) << QStringList{tone, QStringLiteral("Exit?")};
}

// A changed tone with a name is asked about when the window closes: after the
// package question (the package here is unchanged, so not asked) and before "Exit?".
void TestMainWindowUserWave::closingAsksForAChangedTone()
{
    QFETCH(int, answer);
    QFETCH(QStringList, questions);
    showPage();
    page()->setSourceNames(QStringLiteral("Named.ZWT"), {});
    // Calls the slot directly in place of moving a handle; unlike the setters, it marks the tone
    // as changed.
    page()->onSplitPointChanged(0, 2, 0.01);
    QVERIFY(page()->isChanged());
    auto *indicator = child<CommandProgressIndicator>("commandProgressIndicator");
    indicator->incrementCommandCountMax();
    // The progress indicator is showing during the close, so the questions are also checked to
    // appear while it is up.
    indicator->start(QStringLiteral("Sending"));
    QVERIFY(indicator->isVisible());
    // Boxes are answered in order: the row's answer for the tone question, then No for "Exit?". In
    // the cancel row the second answer stays unused.
    BoxWatcher watcher(QList<QMessageBox::StandardButton>{QMessageBox::StandardButton(answer), QMessageBox::No});
    // close() returns false when the window refuses to close, which both rows must lead to.
    QVERIFY(!m_rig.window->close());
    QStringList seen;
    for (const BoxWatcher::Seen &box : std::as_const(watcher.seen))
        seen << box.text;
    QCOMPARE(seen, questions);
    QVERIFY(m_rig.window->isVisible());
    // Neither answer may save the tone, drop its changes or lose its name while the window stays
    // open.
    QVERIFY(page()->isChanged());
    QCOMPARE(page()->toneFileName(), QStringLiteral("Named.ZWT"));
    indicator->hide();
}

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMainWindowUserWave)
#include "tst_mainwindowuserwave.moc"
