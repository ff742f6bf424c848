/*
 * Runs the page's export from start to end and checks what it leaves on disk. giveWave() loads a
 * known wave and five splits into a fresh page; exportTo() queues the chooser's paths, starts the
 * saveWavFile slot and answers the gain dialog from a timer while the slot is still running. The
 * tests then read the files back and compare them with the samples the page holds, scaled by the
 * expected factor. Further tests block a folder, limit the file size, make the conversion
 * impossible or cancel the dialogs, and check the messages and the files that remain.
 */
#include "boxwatcher.h"
#include "dataresources.h"
#include "dmguiresources.h"
#include "filesizelimit.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "settings.h"
#include "userwaveconvertgaindialog.h"
#include "userwaveconvertwidget.h"
#include "userwaveexport.h"
#include "wavfile.h"
#include "wavjudges.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include "temppathoverride.h"
#include "unwritablefolder.h"

#include <cmath>
#include <memory>

using namespace kez::dman;
using namespace kez::dman::gui;
using audio::SplitPoints;

// "Export as WAVE File" on the user-wave page: the chooser and the gain
// dialog, the split folder's name, the six files with their loops and levels,
// and the failures that write nothing or stop the export.
class TestUserWaveExportPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void exportingTwiceMakesASecondFolder();
    void fileFacts_data();
    void fileFacts();
    void levels_data();
    void levels();
    void failures_data();
    void failures();
    void dialogFlow();

private:
    // Gives the page a wave of `frames` frames (left = `left`, repeated) at the
    // selected format's rate, from a tone file or imported, with the test's splits.
    void giveWave(int formatIndex, bool fromToneFile, const QByteArray &leftPattern, int frames);
    // Exports through the slot: the chooser answers `paths` in turn and the
    // gain dialog `gains` in turn (a negative gain cancels it).
    void exportTo(const QStringList &paths, const QList<double> &gains);

    QTemporaryDir m_dir;
    std::unique_ptr<UserWaveConvertWidget> m_page;
    QStringList m_chosenPaths;
    // Path proposed at each showing of the save chooser, so the length of the list is also the
    // number of showings.
    QStringList m_proposals;
};

namespace {

// The three numbers are start, loop point and end in frames, the end not included: {4004, 5000,
// 8000} is a split of 3996 frames whose loop begins at its frame 996.
const QList<SplitPoints> &exportPageSplits()
{
    // Split 3's loop lies before its start; splits 4 and 5 are one frame each.
    static const QList<SplitPoints> splits{{0, 0, 4000}, {4004, 5000, 8000}, {9000, 8500, 12000},
                                           {12004, 12004, 12005}, {12009, 12009, 12010}};
    return splits;
}

QByteArray exportPageSamples(std::initializer_list<qint16> samples)
{
    QByteArray pcm(int(samples.size()) * 2, '\0');
    int i = 0;
    for (const qint16 sample : samples)
        qToLittleEndian<qint16>(sample, pcm.data() + 2 * i++);
    return pcm;
}

// `pattern` repeated to `frames` 16-bit samples.
QByteArray exportPageRepeated(const QByteArray &pattern, int frames)
{
    QByteArray pcm;
    pcm.reserve(frames * 2);
    // `pattern` must not be empty, or this loop would not end. Three samples repeated to 7 frames
    // grow to 6, 12, then 18 bytes and are cut to 14.
    while (pcm.size() < frames * 2)
        pcm += pattern;
    return pcm.left(frames * 2);
}

// Every sample times `factor`, toward zero, within 16 bits.
QByteArray exportPageScaled(const QByteArray &pcm, double factor)
{
    QByteArray out(pcm.size(), '\0');
    for (int i = 0; i + 1 < pcm.size(); i += 2) {
        // Truncation moves both signs toward zero: 7 times 0.5 gives 3 and -7 gives -3, where
        // rounding down would give -4.
        const double scaled = std::trunc(qFromLittleEndian<qint16>(pcm.constData() + i) * factor);
        // The limit has to come before the cast, because converting a double outside the 16-bit
        // range is undefined. 10000 times 4.1667 is about 41667 and becomes 32767.
        qToLittleEndian<qint16>(qint16(std::clamp(scaled, -32768.0, 32767.0)), out.data() + i);
    }
    return out;
}

QByteArray exportPageData(const QString &path, audio::WavInfo *info = nullptr)
{
    audio::WavInfo local;
    audio::WavInfo &facts = info ? *info : local;
    QFile file(path);
    if (audio::readWavInfo(facts, path) != 0 || !file.open(QIODevice::ReadOnly))
        return "unreadable";
    return file.readAll().mid(facts.dataStart, int(facts.dataSize));
}

QStringList exportPageFiles(const QString &wavePath, const QString &folder)
{
    // The whole-wave file comes first and split n sits at index n; fileFacts() relies on this
    // order when it pairs the list with its table.
    const QString base = QFileInfo(wavePath).completeBaseName();
    QStringList paths{wavePath};
    for (int n = 1; n <= audio::UserWaveExportSplitFiles; ++n)
        paths << audio::userWaveSplitFilePath(folder, base, n);
    return paths;
}

} // namespace

void TestUserWaveExportPage::initTestCase()
{
    initDmGuiResources();
    data::initDataResources();
    MessageDialog::createInstance();
    QVERIFY(m_dir.isValid());
    etc::Settings::instance()->waveDataDirectory = m_dir.filePath(QStringLiteral("wave"));
}

void TestUserWaveExportPage::init()
{
    m_page = std::make_unique<UserWaveConvertWidget>();
    m_proposals.clear();
    const auto none = [](QWidget *, const QString &, const QString &, const QString &) { return QString(); };
    m_page->setFileChoosers(
        none, [](QWidget *, const QString &, const QString &, const QString &) { return QStringList(); },
        [this](QWidget *, const QString &caption, const QString &proposal, const QString &filter) {
            // The proposal is recorded before caption and filter are checked. A wrong caption or
            // filter then acts as a cancel, so no file appears and the tests that expect one fail.
            m_proposals << proposal;
            if (caption != QLatin1String("Export as WAVE File") || filter != QLatin1String("WAVE File (*.WAV *.wav)"))
                return QString();
            return m_chosenPaths.isEmpty() ? QString() : m_chosenPaths.takeFirst();
        });
}

void TestUserWaveExportPage::cleanup()
{
    m_page.reset();
}

void TestUserWaveExportPage::giveWave(int formatIndex, bool fromToneFile, const QByteArray &leftPattern, int frames)
{
    m_page->findChild<QComboBox *>(QStringLiteral("format"))->setCurrentIndex(formatIndex);
    // The names decide the level of the export: levels() expects a tone file's samples to be
    // written about 4.1667 times larger, and imported ones unchanged, at a gain of 1.0.
    if (fromToneFile)
        m_page->setSourceNames(QStringLiteral("Tone.ZWT"), {});
    else
        m_page->setSourceNames(QString(), {QStringLiteral("Source.wav")});
    const bool stereo = audio::formatStereo(formatIndex);
    const QByteArray left = exportPageRepeated(leftPattern, frames);
    // The right channel differs from the left, so a swapped or mixed layout shows.
    const QByteArray right = stereo ? exportPageScaled(left, -0.5) : QByteArray();
    m_page->setSourceWave({left, right}, audio::formatRate(formatIndex));
    m_page->setSplitPoints(exportPageSplits());
}

void TestUserWaveExportPage::exportTo(const QStringList &paths, const QList<double> &gains)
{
    m_chosenPaths = paths;
    // The same dialog may show again at once after a cancel, so every visible
    // showing is answered (an answer hides it).
    QList<double> left = gains;
    // The slot does not return while the gain dialog is open, so the answer must come from a timer
    // that fires in the event loop running meanwhile. `left` is declared before the timer and so
    // outlives it.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&left] {
        auto *dialog = qobject_cast<UserWaveConvertGainDialog *>(QApplication::activeModalWidget());
        // Once the answers are used up the timer leaves a dialog open, so `gains` must hold one
        // entry for each showing the test causes.
        if (!dialog || !dialog->isVisible() || left.isEmpty())
            return;
        const double gain = left.takeFirst();
        if (gain < 0) {
            dialog->reject();
            return;
        }
        dialog->findChild<QDoubleSpinBox *>(QStringLiteral("gain"))->setValue(gain * 100);
        dialog->accept();
    });
    poll.start(2);
    // The page lives in this thread, so the slot runs directly and the call returns only when the
    // export has ended; the timer and `left` stay valid until then.
    QMetaObject::invokeMethod(m_page.get(), "saveWavFile");
    QVERIFY(left.isEmpty());
}

// The first export makes "<base>-splits", the second a folder with the time;
// the first folder stays as it was, the whole-wave file is replaced.
void TestUserWaveExportPage::exportingTwiceMakesASecondFolder()
{
    giveWave(0, false, exportPageSamples({1000, -2000, 3000}), 20000);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Twice.wav"));
    exportTo({path}, {1.0});
    QCOMPARE(m_proposals, QStringList{QDir(m_dir.filePath(QStringLiteral("wave"))).filePath(QStringLiteral("Source"))});
    const QString first = dir.filePath(QStringLiteral("Twice-splits"));
    const QStringList expectedNames{"Twice-1.WAV", "Twice-2.WAV", "Twice-3.WAV", "Twice-4.WAV", "Twice-5.WAV"};
    QCOMPARE(QDir(first).entryList(QDir::Files, QDir::Name), expectedNames);
    QList<QByteArray> firstFiles;
    for (const QString &name : expectedNames)
        firstFiles << exportPageData(QDir(first).filePath(name));
    const QByteArray wholeAtFull = exportPageData(path);

    exportTo({path}, {0.5});
    const QStringList folders = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(folders.size(), 2);
    QCOMPARE(folders.at(0), QStringLiteral("Twice-splits"));
    QVERIFY2(QRegularExpression(QStringLiteral("^Twice-splits@\\d{6}-\\d{6}-\\d{3}$")).match(folders.at(1)).hasMatch(),
             qPrintable(folders.at(1)));
    QCOMPARE(QDir(dir.filePath(folders.at(1))).entryList(QDir::Files, QDir::Name), expectedNames);
    for (int i = 0; i < expectedNames.size(); ++i)
        QCOMPARE(exportPageData(QDir(first).filePath(expectedNames.at(i))), firstFiles.at(i));
    QCOMPARE(exportPageData(path), exportPageScaled(wholeAtFull, 0.5));
}

void TestUserWaveExportPage::fileFacts_data()
{
    QTest::addColumn<int>("formatIndex");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::newRow("42kHz Stereo") << 3 << 42819 << 2;
    QTest::newRow("21kHz Mono") << 0 << 21409 << 1;
}

// Rate, layout, unity note, data and loops of the six files, read back by
// the program's reader and, where installed, by Python.
void TestUserWaveExportPage::fileFacts()
{
    QFETCH(int, formatIndex);
    QFETCH(int, rate);
    QFETCH(int, channels);
    const int capacity = int(audio::capacityFor(channels == 2));
    // Longer than the capacity: the whole-wave file stops there.
    giveWave(formatIndex, false, exportPageSamples({100, 200, -300, 400, -500, 600, 700}), capacity + 100);
    QCOMPARE(m_page->formatRate(), rate);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Facts.wav"));
    exportTo({path}, {1.0});
    const QStringList files = exportPageFiles(path, dir.filePath(QStringLiteral("Facts-splits")));
    const QByteArray converted = m_page->convertedPcm().first;
    // One frame holds one 16-bit sample per channel: 4 bytes in stereo, 2 in mono. Split 2 at
    // frame 4004 thus begins at byte 16016 in stereo and 8008 in mono.
    const int frameBytes = 2 * channels;
    // Per file: first frame, frames, loop start and end.
    struct Expected { int from; int frames; int loopStart; int loopEnd; };
    // Loops count from the first frame of each file. Split 2 {4004, 5000, 8000} has 8000 - 4004 =
    // 3996 frames and loops from 5000 - 4004 = 996 to 3996. Split 3 {9000, 8500, 12000} begins at
    // the earlier loop point 8500, so it has 3500 frames and loops from 0. The whole-wave file's
    // loop ends at 12010, the end of split 5, not at the end of its data.
    const QList<Expected> expected{{0, capacity, 0, 12010}, {0, 4000, 0, 4000},   {4004, 3996, 996, 3996},
                                   {8500, 3500, 0, 3500},  {12004, 1, 0, 1},      {12009, 1, 0, 1}};
    QStringList judgeFacts;
    QStringList judgeLoops;
    for (int i = 0; i < files.size(); ++i) {
        audio::WavInfo info;
        const QByteArray data = exportPageData(files.at(i), &info);
        const Expected &e = expected.at(i);
        QCOMPARE(info.samplingRate, rate);
        QCOMPARE(info.channels, quint16(channels));
        QCOMPARE(info.bitsPerSample, quint16(16));
        QCOMPARE(info.sampler.unityNote, quint8(0));
        QCOMPARE(info.sampler.loops, (QList<QPair<qint32, qint32>>{{e.loopStart, e.loopEnd}}));
        QCOMPARE(data, converted.mid(e.from * frameBytes, e.frames * frameBytes));
        judgeFacts << wavjudges::facts(channels, 2, rate, e.frames);
        judgeLoops << QStringLiteral("0 %1 %2").arg(e.loopStart).arg(e.loopEnd);
    }
    // The program's own reader has checked all six files by now, so without Python only this
    // second check is left out.
    const QStringList python = wavjudges::pythonWavFacts(files);
    if (python == QStringList{"skip"})
        QSKIP("no Python with the wave module: the outside judges are left out");
    QCOMPARE(python, judgeFacts);
    QCOMPARE(wavjudges::pythonSmplLoops(files), judgeLoops);
}

void TestUserWaveExportPage::levels_data()
{
    QTest::addColumn<bool>("fromToneFile");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("factor");
    // For an imported wave the factor is the gain alone; a tone file multiplies it by about
    // 4.1667, so 50 % gives about 2.0833.
    QTest::newRow("tone file, 100 %") << true << 1.0 << 4.166666666666667;
    QTest::newRow("tone file, 50 %") << true << 0.5 << 0.5 * 4.166666666666667;
    QTest::newRow("imported, 100 %") << false << 1.0 << 1.0;
    QTest::newRow("imported, 50 %") << false << 0.5 << 0.5;
}

// The level factor on the held samples: clipped to 16 bits, truncated toward zero.
void TestUserWaveExportPage::levels()
{
    QFETCH(bool, fromToneFile);
    QFETCH(double, gain);
    QFETCH(double, factor);
    // The samples reach the edge cases: at 4.1667, 10000 and -9000 pass the 16-bit limits and are
    // clipped to 32767 and -32768; at 0.5, 1235 and -1235 give 617.5 and -617.5, which truncate to
    // 617 and -617. The 13000 frames reach past the last split's end at 12010.
    giveWave(0, fromToneFile, exportPageSamples({10000, -9000, 7, -7, 3, -3, 32767, -32768, 1235, -1235, 0}), 13000);
    const QByteArray held = m_page->convertedPcm().first;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Level.wav"));
    exportTo({path}, {gain});
    QCOMPARE(exportPageData(path), exportPageScaled(held, factor));
    QCOMPARE(exportPageData(audio::userWaveSplitFilePath(dir.filePath(QStringLiteral("Level-splits")),
                                                         QStringLiteral("Level"), 2)),
             exportPageScaled(held.mid(4004 * 2, 3996 * 2), factor));
    // This check does not go through exportPageScaled(), so a mistake in that helper cannot hide a
    // changed sample.
    if (!fromToneFile && gain == 1.0)
        QCOMPARE(exportPageData(path), held);
}

void TestUserWaveExportPage::failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("split folder cannot be made") << QStringLiteral("folder");
    QTest::newRow("whole-wave file too large") << QStringLiteral("size");
    QTest::newRow("no converted wave") << QStringLiteral("conversion");
}

// One "File Write Error" naming what failed; nothing written after it, an old file kept.
void TestUserWaveExportPage::failures()
{
    QFETCH(QString, fault);
    giveWave(0, false, exportPageSamples({1000, -2000, 3000, 4000}), 20000);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));
    const QString path = QDir(target).filePath(QStringLiteral("Fail.wav"));
    const QString folder = QDir(target).filePath(QStringLiteral("Fail-splits"));
    const QByteArray old("an older file of that name");
    QString detail;
    // The spy starts before any fault is set up, so the single message expected below also covers
    // a request made during the failing conversion.
    QSignalSpy messages(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));
    BoxWatcher watcher;
    if (fault == QLatin1String("folder")) {
        UnwritableFolder locked(target);
        QVERIFY(!locked.isWritable());
        exportTo({path}, {1.0});
        QVERIFY(QDir(locked.contentPath()).isEmpty());
        // The message names the split folder and not Fail.wav, though neither can be created in
        // here, so the export has to make the folder first.
        detail = folder;
    } else if (fault == QLatin1String("size")) {
        {
            // The inner scope closes the file, so the old text is on disk before the size limit
            // starts.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        // 20000 mono frames are 40000 bytes of samples, more than the limit. The longest split has
        // 4000 frames, 8000 bytes, and would fit, so the empty split folder below shows that the
        // export stopped after the whole-wave file failed.
        FileSizeLimit limit(20000);
        QVERIFY(limit.isActive());
        exportTo({path}, {1.0});
        detail = QStringLiteral("Fail.wav");
    } else {
        // A 44.1 kHz wave needs the resampler's work files, which cannot be made.
        UnwritableFolder locked(target);
        // The temporary path must point to the locked folder before setSourceWave() is called,
        // since that call is where the conversion has to fail.
        TempPathOverride temp(target);
        m_page->setSourceWave({exportPageRepeated(exportPageSamples({1, 2}), 4410), {}}, 44100);
        QVERIFY(!m_page->isConvertedPcmCurrent());
        // This path lies in a folder that can be written, so only the missing conversion can stop
        // the export.
        const QString elsewhere = dir.filePath(QStringLiteral("Fail.wav"));
        exportTo({elsewhere}, {1.0});
        QVERIFY(!QFile::exists(elsewhere));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Fail-splits"))));
        detail = QStringLiteral("Fail.wav");
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toInt(), int(MessageId::FileWriteError));
    QCOMPARE(messages.at(0).at(1).toString(), detail);
    QTRY_COMPARE(watcher.seen.size(), 1);
    if (fault == QLatin1String("size")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The old content survives the failed write, so the export must not empty the target
        // before the new data is complete.
        QCOMPARE(file.readAll(), old);
        QVERIFY(QDir(folder).isEmpty());
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

// A cancelled chooser does nothing; a cancelled gain brings the chooser back
// with the last path; the export leaves the page as it was.
void TestUserWaveExportPage::dialogFlow()
{
    giveWave(3, false, exportPageSamples({5, -6, 7}), 20000);
    // With both names given the proposal below is still "Source", so the wave file's name goes
    // before the tone file's.
    m_page->setSourceNames(QStringLiteral("Named.ZWT"), {QStringLiteral("Source.wav")});
    // An edit that leaves the point where it was: the page is changed.
    m_page->onSplitPointChanged(0, 2, 4000.0 / m_page->resolution());
    QVERIFY(m_page->isChanged());
    const QList<SplitPoints> points = m_page->splitPoints();
    const audio::PcmPair source = m_page->sourcePcm();
    const QByteArray converted = m_page->convertedPcm().first;
    const QString proposal = QDir(m_dir.filePath(QStringLiteral("wave"))).filePath(QStringLiteral("Source"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSignalSpy messages(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));

    // With no path queued the chooser answers as cancelled. The gain dialog must not appear after
    // that, as no answer is queued for it either.
    exportTo({}, {});
    QCOMPARE(m_proposals, QStringList{proposal});
    QVERIFY(QDir(dir.path()).isEmpty());

    m_proposals.clear();
    const QString first = dir.filePath(QStringLiteral("First.wav"));
    const QString second = dir.filePath(QStringLiteral("Second"));
    // The -1 cancels the gain dialog after First.wav was chosen; the chooser then comes back,
    // answers with "Second", and the gain of 1.0 lets the export run. That makes two proposals,
    // the second being the path of First.wav.
    exportTo({first, second}, {-1, 1.0});
    QCOMPARE(m_proposals, (QStringList{proposal, first}));
    QVERIFY(!QFile::exists(first));
    // "Second" was chosen without a suffix, and the file is expected under exactly that name.
    QVERIFY(QFile::exists(second));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Second-splits"))).entryList(QDir::Files).size(), 5);
    QCOMPARE(messages.size(), 0);
    QVERIFY(m_page->isChanged());
    QCOMPARE(m_page->splitPoints(), points);
    QCOMPARE(m_page->sourcePcm().first, source.first);
    QCOMPARE(m_page->sourcePcm().second, source.second);
    QCOMPARE(m_page->convertedPcm().first, converted);
}

QTEST_MAIN(TestUserWaveExportPage)
#include "tst_userwaveexportpage.moc"
