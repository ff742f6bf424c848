#include "boxwatcher.h"
#include "dmguiresources.h"
#include "fakepreviewplayer.h"
#include "messagedialog.h"
#include "splitpointeditor.h"
#include "splitpointhandle.h"
#include "splitpointscale.h"
#include "userwaveconvertwidget.h"
#include "wavsamples.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>

#include "temppathoverride.h"
#include "unwritablefolder.h"

#include <memory>

using namespace kez::dman;
using namespace kez::dman::gui;
using audio::SplitPoints;

namespace {

constexpr int kPreviewPageRate = 21409; // the rate of the page's first format, so no resampling
constexpr int kPreviewPageFrames = 40000;
constexpr int kPreviewPageRepeats = 10;
const char *const kPreviewPageButtons[] = {"playLooper", "playSplit1", "playSplit2",
                                           "playSplit3", "playSplit4", "playSplit5"};

// A mono ramp, so that every frame tells where it came from.
QByteArray previewPageRamp(int frames)
{
    wavsamples::Samples samples(frames);
    for (int i = 0; i < frames; ++i)
        samples[i] = qint16(i % 30000);
    return wavsamples::pcm16Data(samples);
}

// Five splits of 3000 frames each, loops of 2000 frames: previews of seconds.
QList<SplitPoints> previewPageSplits()
{
    QList<SplitPoints> splits;
    for (uint i = 0; i < 5; ++i)
        splits.append({i * 4004, i * 4004 + 1000, i * 4004 + 3000});
    return splits;
}

// `from` to `to` of a mono wave.
QByteArray previewPageFrames(const QByteArray &pcm, uint from, uint to)
{
    return pcm.mid(qsizetype(from) * 2, qsizetype(to - from) * 2);
}

bool previewPageIconIs(const QToolButton *button, const char *path)
{
    return button->icon().pixmap(24).toImage() == QIcon(QString::fromLatin1(path)).pixmap(24).toImage();
}

enum class NothingToPlay { NoWave, ConversionFails, FileCannotBeWritten };

} // namespace

Q_DECLARE_METATYPE(NothingToPlay)

// Previews on the user-wave page with a fake player: what each button plays,
// toggling, the locks while playing, the end by the page's timer, and the
// cases that play nothing; and the real player without a sound output.
class TestUserWavePreviewPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void eachButtonPlaysItsPreview_data();
    void eachButtonPlaysItsPreview();
    void previewCopyIsPlayedAtWavLevel();
    void sameButtonStops();
    void otherButtonTakesOver();
    void stopSoundReleasesSixTimes();
    void controlsAreLockedWhilePlaying();
    void previewEndsByItself();
    void nothingToPlayLeavesEveryButtonIdle_data();
    void nothingToPlayLeavesEveryButtonIdle();
    void refusedStartRequestsSoundOutputError();
    void noSoundOutputRequestsSoundOutputError();

private:
    QToolButton *button(const char *name) const { return m_page->findChild<QToolButton *>(QLatin1String(name)); }
    QComboBox *format() const { return m_page->findChild<QComboBox *>(QStringLiteral("format")); }
    void loadRamp(const QStringList &importedNames = {QStringLiteral("ramp.wav")});
    // True when no button shows its preview as playing, by property and icon.
    bool everyButtonIdle() const;
    // True when the wave's controls are all usable (`usable`) or all locked.
    bool wavControlsUsable(bool usable) const;
    void clickExpectingSoundOutputError(const char *name, QString *detail);

    std::unique_ptr<UserWaveConvertWidget> m_page;
    std::shared_ptr<FakePreviewLog> m_log;
};

void TestUserWavePreviewPage::initTestCase()
{
    initDmGuiResources();
    MessageDialog::createInstance();
}

void TestUserWavePreviewPage::init()
{
    m_page = std::make_unique<UserWaveConvertWidget>();
    m_log = std::make_shared<FakePreviewLog>();
    m_page->setPreviewPlayerFactory(FakePreviewPlayer::factory(m_log));
    m_page->resize(600, 499);
}

void TestUserWavePreviewPage::cleanup()
{
    m_page.reset();
    // Every player made went with the page at the latest, and stopped.
    QCOMPARE(m_log->destroyed, m_log->made);
    QVERIFY(!m_log->playing);
}

void TestUserWavePreviewPage::loadRamp(const QStringList &importedNames)
{
    m_page->setSourceNames(QString(), importedNames);
    m_page->setSourceWave({previewPageRamp(kPreviewPageFrames), {}}, kPreviewPageRate);
    m_page->setSplitPoints(previewPageSplits());
    QVERIFY(m_page->isConvertedPcmCurrent());
}

bool TestUserWavePreviewPage::everyButtonIdle() const
{
    for (int index = -1; index < 5; ++index) {
        const QToolButton *play = m_page->playButton(index);
        const char *idleIcon = index < 0 ? ":/images/looperplay.png" : ":/images/audio_right.png";
        if (play->property("PLAYING").toBool() || !previewPageIconIs(play, idleIcon))
            return false;
    }
    return true;
}

bool TestUserWavePreviewPage::wavControlsUsable(bool usable) const
{
    QList<QWidget *> controls = {format(), button("newButton"), button("openButton"), button("saveButton"),
                                 m_page->splitPointEditor()->scale()};
    for (QWidget *strip : m_page->splitPointEditor()->handles())
        controls.append(strip);
    for (const QWidget *control : std::as_const(controls)) {
        if (control->isEnabled() != usable)
            return false;
    }
    return true;
}

void TestUserWavePreviewPage::eachButtonPlaysItsPreview_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray ramp = previewPageRamp(kPreviewPageFrames);
    const QList<SplitPoints> splits = previewPageSplits();
    QTest::newRow("looper") << -1 << previewPageFrames(ramp, 0, splits.constLast().end).repeated(1 + kPreviewPageRepeats);
    for (int i = 0; i < 5; ++i) {
        const SplitPoints &split = splits.at(i);
        QTest::addRow("split %d", i + 1) << i
                                         << previewPageFrames(ramp, split.start, split.end)
                + previewPageFrames(ramp, split.loop, split.end).repeated(kPreviewPageRepeats);
    }
}

// The button's preview is rendered into a WAV file of the page's format and
// given to one new player; the button shows it plays, the modes are locked.
void TestUserWavePreviewPage::eachButtonPlaysItsPreview()
{
    QFETCH(int, index);
    QFETCH(QByteArray, expected);
    loadRamp();
    QSignalSpy enabling(m_page.get(), &UserWaveConvertWidget::enablingModeChangeRequired);
    QSignalSpy disabling(m_page.get(), &UserWaveConvertWidget::disablingModeChangeRequired);

    QToolButton *play = button(kPreviewPageButtons[index + 1]);
    QCOMPARE(m_page->playButton(index), play);
    play->click();

    QCOMPARE(m_log->made, 1);
    QVERIFY(m_log->playing);
    QCOMPARE(m_log->played.size(), 1);
    const FakePreviewLog::Played &played = m_log->played.constFirst();
    QCOMPARE(played.path, m_page->playbackFile()->fileName());
    QCOMPARE(played.readResult, int(audio::WavReadOk));
    QCOMPARE(played.info.samplingRate, kPreviewPageRate);
    QCOMPARE(played.info.channels, quint16(1));
    QCOMPARE(played.info.bitsPerSample, quint16(16));
    QCOMPARE(played.data.size(), expected.size());
    QVERIFY(played.data == expected);

    QVERIFY(play->property("PLAYING").toBool());
    QVERIFY(previewPageIconIs(play, index < 0 ? ":/images/looperstop.png" : ":/images/audiostop.png"));
    for (int other = -1; other < 5; ++other)
        QCOMPARE(m_page->playButton(other)->property("PLAYING").toBool(), other == index);
    // The click first stops whatever played (six releases), then locks once.
    QCOMPARE(enabling.size(), 6);
    QCOMPARE(disabling.size(), 1);
}

// A wave from a tone file is held at tone level; the preview plays the copy
// at WAV level.
void TestUserWavePreviewPage::previewCopyIsPlayedAtWavLevel()
{
    loadRamp({});
    button("playSplit1")->click();
    QCOMPARE(m_log->played.size(), 1);
    const QByteArray wavLevel = m_page->splitAudio(0, kPreviewPageRepeats, false, false, true).bytes;
    QVERIFY(!wavLevel.isEmpty());
    QVERIFY(wavLevel != m_page->splitAudio(0, kPreviewPageRepeats, false, false, false).bytes);
    QVERIFY(m_log->played.constFirst().data == wavLevel);
}

void TestUserWavePreviewPage::sameButtonStops()
{
    loadRamp();
    button("playSplit2")->click();
    QVERIFY(m_log->playing);
    QSignalSpy enabling(m_page.get(), &UserWaveConvertWidget::enablingModeChangeRequired);
    QSignalSpy disabling(m_page.get(), &UserWaveConvertWidget::disablingModeChangeRequired);
    button("playSplit2")->click();
    QVERIFY(!m_log->playing);
    QCOMPARE(m_log->stops, 1);
    QCOMPARE(m_log->made, 1);
    QCOMPARE(m_log->destroyed, 1);
    QVERIFY(everyButtonIdle());
    QVERIFY(wavControlsUsable(true));
    QCOMPARE(enabling.size(), 6);
    QCOMPARE(disabling.size(), 0);
}

void TestUserWavePreviewPage::otherButtonTakesOver()
{
    loadRamp();
    button("playSplit1")->click();
    button("playLooper")->click();
    QCOMPARE(m_log->made, 2);
    QCOMPARE(m_log->stops, 1);
    QCOMPARE(m_log->destroyed, 1);
    QVERIFY(m_log->playing);
    QVERIFY(!button("playSplit1")->property("PLAYING").toBool());
    QVERIFY(previewPageIconIs(button("playSplit1"), ":/images/audio_right.png"));
    QVERIFY(button("playLooper")->property("PLAYING").toBool());
    QVERIFY(previewPageIconIs(button("playLooper"), ":/images/looperstop.png"));
    // Each preview had its own file; the first went with its preview.
    QCOMPARE(m_log->played.size(), 2);
    QVERIFY(m_log->played.at(0).path != m_log->played.at(1).path);
    QVERIFY(!QFile::exists(m_log->played.at(0).path));
    QVERIFY(QFile::exists(m_log->played.at(1).path));
    QCOMPARE(m_log->played.at(1).data.size(), qsizetype(previewPageSplits().constLast().end) * 2 * 11);
}

void TestUserWavePreviewPage::stopSoundReleasesSixTimes()
{
    loadRamp();
    QSignalSpy enabling(m_page.get(), &UserWaveConvertWidget::enablingModeChangeRequired);
    m_page->stopSound();
    QCOMPARE(enabling.size(), 6);
    button("playSplit5")->click();
    enabling.clear();
    m_page->stopSound();
    QCOMPARE(enabling.size(), 6);
    QVERIFY(!m_log->playing);
    QVERIFY(everyButtonIdle());
}

// The format, the file buttons and the split handles wait for the preview's
// end; the zoom stays usable.
void TestUserWavePreviewPage::controlsAreLockedWhilePlaying()
{
    loadRamp();
    QVERIFY(wavControlsUsable(true));
    button("playSplit3")->click();
    QVERIFY(wavControlsUsable(false));
    // Zooming in while playing works and makes zooming out possible.
    QVERIFY(button("expansion")->isEnabled());
    button("expansion")->click();
    QVERIFY(m_page->magnification() > 1.0);
    QVERIFY(button("reduction")->isEnabled());
    // Another preview keeps the lock.
    button("playLooper")->click();
    QVERIFY(wavControlsUsable(false));
    button("playLooper")->click();
    QVERIFY(wavControlsUsable(true));
}

// A short preview ends by the page's timer: player stopped, every button
// idle, every control usable again.
void TestUserWavePreviewPage::previewEndsByItself()
{
    loadRamp();
    // 200 + 10 * 100 frames, 56 ms.
    m_page->setSplitPoints({{0, 100, 200}, {204, 204, 300}, {304, 304, 400}, {404, 404, 500}, {504, 504, 600}});
    QSignalSpy enabling(m_page.get(), &UserWaveConvertWidget::enablingModeChangeRequired);
    button("playSplit1")->click();
    QCOMPARE(m_log->played.constFirst().data.size(), 1200 * 2);
    QVERIFY(m_log->playing);
    enabling.clear();
    QVERIFY(enabling.wait(5000));
    QCOMPARE(enabling.size(), 6);
    QVERIFY(!m_log->playing);
    QCOMPARE(m_log->stops, 1);
    QVERIFY(everyButtonIdle());
    QVERIFY(wavControlsUsable(true));
}

void TestUserWavePreviewPage::nothingToPlayLeavesEveryButtonIdle_data()
{
    QTest::addColumn<NothingToPlay>("cause");
    QTest::newRow("no wave") << NothingToPlay::NoWave;
    QTest::newRow("conversion fails") << NothingToPlay::ConversionFails;
    QTest::newRow("preview file cannot be written") << NothingToPlay::FileCannotBeWritten;
}

// Nothing to play returns the button to idle at once, with no message and no player.
void TestUserWavePreviewPage::nothingToPlayLeavesEveryButtonIdle()
{
    QFETCH(NothingToPlay, cause);
    if (cause == NothingToPlay::FileCannotBeWritten)
        loadRamp();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    QSignalSpy enabling(m_page.get(), &UserWaveConvertWidget::enablingModeChangeRequired);
    QSignalSpy disabling(m_page.get(), &UserWaveConvertWidget::disablingModeChangeRequired);
    QSignalSpy messages(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));
    QSignalSpy plainMessages(MessageDialog::instance(), qOverload<int>(&MessageDialog::requested));
    {
        UnwritableFolder folder(locked);
        QVERIFY(!folder.isWritable());
        TempPathOverride temp(locked);
        if (cause == NothingToPlay::ConversionFails) {
            // 44.1 kHz needs the resampler's work files.
            m_page->setSourceNames(QString(), {QStringLiteral("a.wav")});
            m_page->setSourceWave({previewPageRamp(4410), {}}, 44100);
            m_page->setSplitPoints(previewPageSplits());
            QVERIFY(!m_page->isConvertedPcmCurrent());
        }
        button("playSplit1")->click();
    }
    QCOMPARE(m_log->made, 0);
    QVERIFY(everyButtonIdle());
    QVERIFY(wavControlsUsable(true));
    QCOMPARE(disabling.size(), 0);
    // The click's stop releases six times, the failed start once more.
    QCOMPARE(enabling.size(), 7);
    QCOMPARE(messages.size() + plainMessages.size(), 0);
}

// Clicks `name` where the player cannot start: message 12 once, shown in its
// box, and every button idle again. `detail` gets the message's detail.
void TestUserWavePreviewPage::clickExpectingSoundOutputError(const char *name, QString *detail)
{
    BoxWatcher boxes(QMessageBox::Ok);
    QSignalSpy messages(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));
    QSignalSpy enabling(m_page.get(), &UserWaveConvertWidget::enablingModeChangeRequired);
    QSignalSpy disabling(m_page.get(), &UserWaveConvertWidget::disablingModeChangeRequired);
    button(name)->click();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toInt(), int(MessageId::SoundOutputError));
    *detail = messages.at(0).at(1).toString();
    QVERIFY(everyButtonIdle());
    QVERIFY(wavControlsUsable(true));
    QCOMPARE(enabling.size(), 7);
    QCOMPARE(disabling.size(), 0);
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.constFirst().text, QStringLiteral("Sound Output Error\n") + *detail);
}

// A player that cannot start: message 12 with its reason, then idle.
void TestUserWavePreviewPage::refusedStartRequestsSoundOutputError()
{
    loadRamp();
    m_log->refuse = true;
    QString detail;
    clickExpectingSoundOutputError("playSplit4", &detail);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(detail, m_log->refusal);
    QCOMPARE(m_log->made, 1);
    QCOMPARE(m_log->destroyed, 1);
}

// The program's own player where no sound output exists (the test is
// registered with the sound server pointed nowhere): message 12 once with
// a reason, every button idle, no hang.
void TestUserWavePreviewPage::noSoundOutputRequestsSoundOutputError()
{
    if (qgetenv("PULSE_SERVER") != "unix:/nonexistent")
        QSKIP("runs only with PULSE_SERVER=unix:/nonexistent, so that it never makes a sound");
    m_page = std::make_unique<UserWaveConvertWidget>();
    loadRamp();
    QString detail;
    clickExpectingSoundOutputError("playSplit1", &detail);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!detail.isEmpty());
}

QTEST_MAIN(TestUserWavePreviewPage)
#include "tst_userwavepreviewpage.moc"
