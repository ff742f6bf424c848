/*
 * Builds small WAV files in a temporary directory, feeds them to a fresh UserWaveConvertWidget and
 * checks the source PCM, split points, label and changed flag that result. The page's file
 * choosers are replaced by lambdas that answer from m_nextPath and m_nextPaths, so importOne() and
 * importSeveral() set those fields first and then invoke the page's slot by name. The joined
 * import also opens a modal dialog, which a ModalAnswerer prepared beforehand clicks through.
 * Failure cases compare the page with a snapshot taken after a good import, and the last test
 * bounds the heap used for a very long file.
 */
#include "boxwatcher.h"
#include "dmguiresources.h"
#include "filesizelimit.h"
#include "heappeak.h"
#include "messagedialog.h"
#include "modalanswerer.h"
#include "settings.h"
#include "userwaveconvertwavmultiselectdialog.h"
#include "userwaveconvertwidget.h"
#include "wavfile.h"
#include "wavchunks.h"
#include "wavsamples.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kez::dman;
using namespace kez::dman::gui;
using audio::SplitPoints;
using wavsamples::pcm16Data;
using wavsamples::Samples;

// WAV files imported into the user-wave page: one file, several joined, and
// the failures that leave the page as it was.
class TestUserWaveImportPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void oneMonoFile();
    void oneFileWithALoop();
    void soxExtensible24BitFile();
    void importIntoANamedTone();
    void twoFilesJoined();
    void multipleImportCancelledOrEmpty_data();
    void multipleImportCancelledOrEmpty();
    void failuresLeaveThePage_data();
    void failuresLeaveThePage();
    void longFileImportsInBoundedMemory();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    QString writeWithSox(const QString &name, const QStringList &format);
    // Found by object name, so renaming the child widget in the page makes this return null at run
    // time instead of failing to compile.
    QComboBox *format() const { return m_page->findChild<QComboBox *>(QStringLiteral("format")); }
    QString label() const { return m_page->findChild<QLabel *>(QStringLiteral("fileName"))->text(); }
    void importOne(const QString &path);
    void importSeveral(const QStringList &paths, bool accept = true);

    // Shared by all tests of the run. Names such as a.wav are reused, which works because opening
    // with WriteOnly truncates the old content.
    QTemporaryDir m_dir;
    std::unique_ptr<UserWaveConvertWidget> m_page;
    // The choosers read these two fields when the page calls them, not when they are installed, so
    // a value set just before an import is the one used.
    QString m_nextPath;
    QStringList m_nextPaths;
};

void TestUserWaveImportPage::initTestCase()
{
    initDmGuiResources();
    // The failure tests attach their signal spies to MessageDialog::instance(), so the instance is
    // created before any test runs.
    MessageDialog::createInstance();
    QVERIFY(m_dir.isValid());
    // Points the wave data directory into the temporary directory, so that the tests do not work
    // with the one from the settings.
    etc::Settings::instance()->waveDataDirectory = m_dir.filePath(QStringLiteral("waves"));
}

void TestUserWaveImportPage::init()
{
    // Runs before every test function and every data row, so format, names and splits start from
    // the page's defaults and no row sees an earlier import.
    m_page = std::make_unique<UserWaveConvertWidget>();
    // The three choosers answer for one file, for several files, and with an empty string, which
    // is what a cancelled Qt file dialog returns.
    m_page->setFileChoosers([this](QWidget *, const QString &, const QString &, const QString &) { return m_nextPath; },
                            [this](QWidget *, const QString &, const QString &, const QString &) { return m_nextPaths; },
                            [](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
}

void TestUserWaveImportPage::cleanup()
{
    // The choosers capture this test object, so the page that holds them goes first, while the
    // object is still alive.
    m_page.reset();
}

QString TestUserWaveImportPage::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure too and gives an empty path. On success the file is closed
    // on return, before the page opens it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// A second of a tone written by sox in `format` (its output options); empty
// when sox is not installed or fails.
QString TestUserWaveImportPage::writeWithSox(const QString &name, const QStringList &format)
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty())
        return QString();
    const QString path = m_dir.filePath(name);
    // The order matters to sox: options apply to the file name after them. The rate belongs to the
    // null input -n, while `format` stands before `path` and so shapes the output.
    const QStringList arguments =
        QStringList{"-r", "44100", "-n"} + format + QStringList{path, "synth", "1", "sine", "440", "vol", "0.5"};
    // execute() waits for sox to end. It returns a negative value when sox cannot start or
    // crashes, so those cases give an empty path like a non-zero exit code does.
    return QProcess::execute(sox, arguments) == 0 ? path : QString();
}

void TestUserWaveImportPage::importOne(const QString &path)
{
    m_nextPath = path;
    // The page lives in the calling thread, so the slot runs directly and the import is over when
    // this returns. The slot is looked up by name: a wrong name shows up only as a run-time
    // warning.
    QMetaObject::invokeMethod(m_page.get(), "openWavFile");
}

void TestUserWaveImportPage::importSeveral(const QStringList &paths, bool accept)
{
    m_nextPaths = paths;
    // Must exist before the slot is invoked, because the modal dialog blocks that call until it is
    // answered. The click on openWav makes the dialog ask for files and get m_nextPaths; the
    // second click accepts or cancels.
    ModalAnswerer<UserWaveConvertWavMultiSelectDialog> answerer({[accept](UserWaveConvertWavMultiSelectDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("openWav")), Qt::LeftButton);
        auto *box = dialog->findChild<QDialogButtonBox *>();
        QTest::mouseClick(box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    }});
    QMetaObject::invokeMethod(m_page.get(), "openMultipleWavFile");
    // Proves that the dialog really came up. Without this the cancelled case would also pass if
    // nothing had opened, since it expects an unchanged page.
    QCOMPARE(answerer.answered(), 1);
}

void TestUserWaveImportPage::oneMonoFile()
{
    format()->setCurrentIndex(2);
    const QString path = writeFile(QStringLiteral("a.wav"), wavchunks::canonical(pcm16Data(Samples(1000, 300)),
                                                                               wavchunks::pcm(1, 44100, 16)));
    importOne(path);
    // A mono wave at the file's rate, padded with 410000 silent samples.
    QCOMPARE(m_page->sourceRate(), 44100);
    QCOMPARE(m_page->sourcePcm().first.size(), qsizetype(2000 + 820000));
    QVERIFY(m_page->sourcePcm().second.isEmpty());
    // The source keeps the file's samples and rate as they were; conversion to the format's rate
    // goes into a separate copy, checked below.
    QCOMPARE(m_page->sourcePcm().first.left(2000), pcm16Data(Samples(1000, 300)));
    // Split 1 covers the converted length: trunc(42819 / 44100 x 1000).
    QCOMPARE(m_page->splitPoints().at(0), (SplitPoints{0, 970, 970}));
    for (const SplitPoints &split : m_page->splitPoints())
        QVERIFY(split.end <= m_page->capacity());
    QVERIFY(m_page->isConvertedPcmCurrent());
    QCOMPARE(m_page->convertedRate(), 42819);
    QCOMPARE(label(), QStringLiteral("User Wave Tone File   <   a.wav"));
    // With no tone name set, an import does not count as a change; importIntoANamedTone() checks
    // the opposite case.
    QVERIFY(!m_page->isChanged());
    for (int i = 0; i < format()->count(); ++i)
        QVERIFY(!format()->itemData(i, Qt::FontRole).value<QFont>().bold());
}

void TestUserWaveImportPage::oneFileWithALoop()
{
    format()->setCurrentIndex(2);
    // 24 bits, stereo, a loop from 441 to 882 and one far beyond the data.
    QByteArray data;
    // Three bytes per sample, two channels, 2000 frames: 12000 bytes. The explicit length is
    // needed because the literal begins with a zero byte and would otherwise be read as empty.
    for (int i = 0; i < 2000 * 2; ++i)
        data += QByteArray("\x00\x10\x00", 3);
    const QString path = writeFile(
        QStringLiteral("loop.wav"),
        wavchunks::riff(wavchunks::fmtChunk(wavchunks::pcm(2, 44100, 24)) + wavchunks::chunk("data", data)
                        + wavchunks::chunk("smpl", wavchunks::smplBody(60, {{441, 882}, {0, 99999}}))));
    importOne(path);
    // Loop points are scaled to the converted rate and truncated: 441 x 42819 / 44100 = 428.19
    // gives 428, and 882 gives 856.38, so 856. The split ends at the loop's end, not at the end of
    // the 2000 frames, and the out-of-range loop does not disturb it.
    QCOMPARE(m_page->splitPoints().at(0), (SplitPoints{0, 428, 856}));
    QCOMPARE(m_page->sourcePcm().first.size(), m_page->sourcePcm().second.size());
    // Two 16-bit channels of 2000 frames each, plus the silence.
    QCOMPARE(m_page->sourcePcm().first.size(), qsizetype(4000 + 410000));
}

// A 24-bit stereo file with the extensible header sox writes comes in as
// 16 bits: within one step of sox's own 16-bit rendering.
void TestUserWaveImportPage::soxExtensible24BitFile()
{
    const QString path = writeWithSox(QStringLiteral("sox24.wav"), {"-b", "24", "-c", "2"});
    if (path.isEmpty())
        QSKIP("sox is not installed or cannot write the file");
    audio::WavInfo info;
    QCOMPARE(audio::readWavInfo(info, path), 0);
    // 0xFFFE is the extensible format tag. The check makes sure sox wrote that header, or the test
    // would pass without covering it.
    QCOMPARE(info.formatTag, quint16(0xFFFE));
    const QString reference = m_dir.filePath(QStringLiteral("sox16.wav"));
    // -D turns off sox's dither, whose random noise would blur a comparison to within one step.
    QCOMPARE(QProcess::execute(QStandardPaths::findExecutable(QStringLiteral("sox")), {path, "-b", "16", "-D", reference}),
             0);
    const Samples expected = wavsamples::readWav16(reference);
    QCOMPARE(expected.size(), 2 * 44100);

    importOne(path);
    QCOMPARE(m_page->sourceRate(), 44100);
    // Here 2 * 44100 counts bytes, one second of 16-bit samples in one channel, which cuts off the
    // padding. In `expected` the same number counts interleaved samples, hence the indexes 2 * i
    // and 2 * i + 1 below.
    const Samples left = wavsamples::pcm16Samples(m_page->sourcePcm().first.left(2 * 44100));
    const Samples right = wavsamples::pcm16Samples(m_page->sourcePcm().second.left(2 * 44100));
    for (int i = 0; i < 44100; ++i) {
        QVERIFY2(qAbs(left.at(i) - expected.at(2 * i)) <= 1, qPrintable(QString::number(i)));
        QVERIFY2(qAbs(right.at(i) - expected.at(2 * i + 1)) <= 1, qPrintable(QString::number(i)));
    }
    QCOMPARE(label(), QStringLiteral("User Wave Tone File   <   sox24.wav"));
}

void TestUserWaveImportPage::importIntoANamedTone()
{
    m_page->setSourceNames(QStringLiteral("Tone.ZWT"), {});
    const QString path =
        writeFile(QStringLiteral("b.wav"), wavchunks::canonical(pcm16Data(Samples(200, 1)), wavchunks::pcm(1, 21409, 16)));
    importOne(path);
    // Once the page has a tone name, importing a wave alters that tone: it counts as changed,
    // keeps its file name and shows the wave's name behind it.
    QVERIFY(m_page->isChanged());
    QCOMPARE(m_page->toneFileName(), QStringLiteral("Tone.ZWT"));
    QCOMPARE(label(), QStringLiteral("Tone.ZWT   <   b.wav"));
    QCOMPARE(format()->currentIndex(), 0);
}

void TestUserWaveImportPage::twoFilesJoined()
{
    format()->setCurrentIndex(3);
    const QString a =
        writeFile(QStringLiteral("a.wav"), wavchunks::canonical(pcm16Data(Samples(1000, 5)), wavchunks::pcm(1, 42819, 16)));
    const QString b =
        writeFile(QStringLiteral("b.wav"), wavchunks::canonical(pcm16Data(Samples(600, 7)), wavchunks::pcm(1, 42819, 16)));
    importSeveral({a, b});
    // Two mono files make a stereo wave; split 2 starts 4 frames after file 1.
    QCOMPARE(m_page->sourceRate(), 42819);
    QCOMPARE(m_page->sourcePcm().first.size(), qsizetype(2 * 1600 + 410000));
    QCOMPARE(m_page->sourcePcm().second.size(), m_page->sourcePcm().first.size());
    // The files already have the rate 42819 and the splits come out unscaled. The joined wave has
    // 1000 + 600 = 1600 frames; split 2 ends there, so the gap of 4 leaves it 596 frames.
    QCOMPARE(m_page->splitPoints().at(0), (SplitPoints{0, 1000, 1000}));
    QCOMPARE(m_page->splitPoints().at(1), (SplitPoints{1004, 1600, 1600}));
    QCOMPARE(m_page->importedWaveNames(), (QStringList{"a.wav", "b.wav"}));
    QCOMPARE(label(), QStringLiteral("User Wave Tone File   <   a.wav, b.wav"));
}

void TestUserWaveImportPage::multipleImportCancelledOrEmpty_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("chooseFile");
    // A file is chosen in the dialog and then dropped by Cancel, so choosing alone must not touch
    // the page. The other row accepts an empty list.
    QTest::newRow("cancelled") << false << true;
    QTest::newRow("OK with nothing") << true << false;
}

void TestUserWaveImportPage::multipleImportCancelledOrEmpty()
{
    QFETCH(bool, accept);
    QFETCH(bool, chooseFile);
    const QString a =
        writeFile(QStringLiteral("c.wav"), wavchunks::canonical(pcm16Data(Samples(10, 5)), wavchunks::pcm(1, 42819, 16)));
    const QByteArray before = m_page->sourcePcm().first;
    importSeveral(chooseFile ? QStringList{a} : QStringList(), accept);
    QCOMPARE(m_page->sourcePcm().first, before);
    QVERIFY(m_page->importedWaveNames().isEmpty());
}

// How a failing import is set up: the bad file's bytes, or sox's output
// options to make it; imported alone or as the second of two; the writes
// allowed to the process during the import (0 for no limit).
void TestUserWaveImportPage::failuresLeaveThePage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("soxFormat");
    QTest::addColumn<bool>("joined");
    QTest::addColumn<int>("fileSizeLimit");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("detail");
    // 20000 samples make 40000 bytes, nearly five times the 8192-byte limit used below, so a work
    // file holding the whole wave cannot be completed.
    const QByteArray longer = wavchunks::canonical(pcm16Data(Samples(20000, 3)), wavchunks::pcm(1, 21409, 16));
    QTest::newRow("bad header") << QByteArray("not a wave") << QStringList() << false << 0 << 4 << "bad.wav";
    // Empty bytes mean that no file is written at all: the import gets a path that does not exist
    // and reports message 2 instead of 4.
    QTest::newRow("unreadable file") << QByteArray() << QStringList() << false << 0 << 2 << "bad.wav";
    QTest::newRow("12-bit samples") << wavchunks::canonical(QByteArray(4, '\0'), wavchunks::pcm(1, 21409, 12))
                                    << QStringList() << false << 0 << 4 << "bad.wav";
    // An extensible header alone is no reason to refuse a file, as soxExtensible24BitFile() shows;
    // here the sub-format says float.
    QTest::newRow("extensible float")
        << wavchunks::riff(wavchunks::chunk("fmt ", wavchunks::extensibleFmtBody(wavchunks::extensible(1, 44100, 32), 32, 4,
                                                                                   wavchunks::FloatSubFormat))
                           + wavchunks::chunk("data", QByteArray(16, '\0')))
        << QStringList() << false << 0 << 4 << "bad.wav";
    QTest::newRow("second of two bad") << QByteArray("not a wave") << QStringList() << true << 0 << 4 << "bad.wav";
    // A work file cut short while a step writes it, like on a full disk.
    // The message of a failed write names no file.
    QTest::newRow("file size limit") << longer << QStringList() << false << 8192 << 3 << QString();
    QTest::newRow("file size limit, joined") << longer << QStringList() << true << 8192 << 3 << QString();
}

void TestUserWaveImportPage::failuresLeaveThePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, soxFormat);
    QFETCH(bool, joined);
    QFETCH(int, fileSizeLimit);
    QFETCH(int, message);
    QFETCH(QString, detail);
    const QString good =
        writeFile(QStringLiteral("good.wav"), wavchunks::canonical(pcm16Data(Samples(100, 9)), wavchunks::pcm(1, 21409, 16)));
    // Gives the page a wave to lose. On an empty page, "unchanged" would not tell a kept wave from
    // a cleared one.
    importOne(good);
    const audio::PcmPair before = m_page->sourcePcm();
    const QList<SplitPoints> splitsBefore = m_page->splitPoints();
    const QString labelBefore = label();
    QString bad = m_dir.filePath(QStringLiteral("bad.wav"));
    // The directory outlives the row, so a bad.wav from an earlier row would otherwise turn up in
    // the row that needs the file missing.
    QFile::remove(bad);
    if (!soxFormat.isEmpty()) {
        bad = writeWithSox(QStringLiteral("bad.wav"), soxFormat);
        if (bad.isEmpty())
            QSKIP("sox is not installed or cannot write the file");
    } else if (!bytes.isEmpty()) {
        bad = writeFile(QStringLiteral("bad.wav"), bytes);
    }

    BoxWatcher boxes(QMessageBox::Ok);
    QSignalSpy messages(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));
    QSignalSpy plainMessages(MessageDialog::instance(), qOverload<int>(&MessageDialog::requested));
    {
        // The limit holds only inside this block. Both input files are written before it, and it
        // is lifted before the checks and the message box.
        std::unique_ptr<FileSizeLimit> limit;
        if (fileSizeLimit > 0) {
            limit = std::make_unique<FileSizeLimit>(rlim_t(fileSizeLimit));
            QVERIFY(limit->isActive());
        }
        if (joined)
            importSeveral({good, bad});
        else
            importOne(bad);
    }
    // The message may come through either overload of the signal, with or without a detail, but
    // exactly one in total.
    QCOMPARE(messages.size() + plainMessages.size(), 1);
    const QList<QVariant> &requested = messages.isEmpty() ? plainMessages.at(0) : messages.at(0);
    QCOMPARE(requested.at(0).toInt(), message);
    // value(1) gives an invalid variant when the signal had only the message number. It turns into
    // an empty string, which matches the QString() of the file-size rows.
    QCOMPARE(requested.value(1).toString(), detail);
    // The box is shown and answered while the watcher lives.
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(m_page->sourcePcm().first, before.first);
    QCOMPARE(m_page->splitPoints(), splitsBefore);
    QCOMPARE(label(), labelBefore);
    QVERIFY(!m_page->isChanged());
}

// Only the part the truncation keeps is read: a file forty times longer than
// the limit imports holding far less than the file on the heap.
void TestUserWaveImportPage::longFileImportsInBoundedMemory()
{
    format()->setCurrentIndex(2);
    const qint64 frames = qint64(audio::truncationLimit(44100)) * 40;
    const QString path = m_dir.filePath(QStringLiteral("long.wav"));
    {
        // Written a block at a time: the test itself holds little of it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(audio::makeWavHeader(quint32(frames * 2), 44100, 16, 1)) > 0);
        // frames / 80 samples of two bytes are a fortieth of `frames` in bytes, so about 80 blocks
        // fill the file. The qMin below cuts the last block when the division left a remainder.
        const QByteArray block = pcm16Data(wavsamples::noise(frames / 80));
        for (qint64 written = 0; written < frames * 2; written += block.size())
            QCOMPARE(file.write(block.left(int(qMin<qint64>(block.size(), frames * 2 - written)))),
                     qMin<qint64>(block.size(), frames * 2 - written));
    }
    // Read after the block above has closed the file, so buffered data is on disk, and the noise
    // block is freed before the heap is measured.
    const qint64 fileSize = QFileInfo(path).size();
    qint64 peak = 0;
    {
        HeapPeak heap;
        importOne(path);
        peak = heap.peak();
    }
    // The kept part, padded; split 1 fills the capacity.
    QCOMPARE(m_page->sourcePcm().first.size(), qsizetype(audio::truncationLimit(44100)) * 2 + 820000);
    // The margin of 100 frames leaves room for rounding in the rate conversion.
    QVERIFY(m_page->splitPoints().at(0).end > m_page->capacity() - 100);
    // Comes after the checks on the result, so those run in every build and only the heap bound is
    // skipped.
    if (!HeapPeak::available())
        QSKIP("the heap is measured in the sanitizer build only");
    qInfo("file %lld bytes, heap peak %lld bytes", fileSize, peak);
    // Holding the whole file would reach at least fileSize, while the kept part is a fortieth of
    // it plus padding; half the file separates the two.
    QVERIFY2(peak < fileSize / 2, qPrintable(QStringLiteral("heap peak %1 of a %2-byte file").arg(peak).arg(fileSize)));
}

QTEST_MAIN(TestUserWaveImportPage)
#include "tst_userwaveimportpage.moc"
