#include "userwaveexport.h"
#include "wavfile.h"
#include "wavinfo.h"
#include "wavsamples.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "unwritablefolder.h"

using namespace kez::dman::audio;

// The WAV export of the user wave without the page: the split folder's name,
// the six files with their sampler loops, and failures that stop the export.
class TestUserWaveExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void folderNames_data();
    void folderNames();
    void busyNamesAskForAFreshTime();
    void splitFiles();
    void wholeWaveStopsAtTheCapacity();
    void unmakableFolderWritesNothing();
};

namespace {

// A mono wave whose sample n is n (16-bit little-endian).
QByteArray exportRampPcm(int frames)
{
    QByteArray pcm(frames * 2, '\0');
    for (int i = 0; i < frames; ++i)
        qToLittleEndian<qint16>(qint16(i), pcm.data() + 2 * i);
    return pcm;
}

// The same facts read by hand, for a file whose data chunk is empty: the
// program's reader never examines a chunk that starts at the RIFF size value,
// which an empty data chunk at the end of the file does.
QString exportEmptyFileFacts(const QByteArray &bytes)
{
    // A canonical header with one smpl chunk of one loop: 112 bytes, data last.
    if (bytes.size() != 112 || bytes.mid(36, 4) != "smpl" || bytes.mid(104, 4) != "data")
        return QStringLiteral("unreadable");
    const auto at = [&bytes](int offset) { return qFromLittleEndian<qint32>(bytes.constData() + offset); };
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(at(24))
        .arg(qFromLittleEndian<quint16>(bytes.constData() + 22))
        .arg(at(108))
        .arg(at(56))
        .arg(at(72))
        .arg(at(88))
        .arg(at(92));
}

// "rate channels data-bytes unity-note loops loop-start loop-end" of an exported file.
QString exportFileFacts(const QString &path)
{
    WavInfo info;
    if (readWavInfo(info, path) != 0)
        return exportEmptyFileFacts(readBytes(path));
    const auto loop = info.sampler.loops.value(0);
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(info.samplingRate)
        .arg(info.channels)
        .arg(info.dataSize)
        .arg(info.sampler.unityNote)
        .arg(info.sampler.loops.size())
        .arg(loop.first)
        .arg(loop.second);
}

} // namespace

void TestUserWaveExport::folderNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("firstSplit");
    QTest::newRow("suffix") << "Out.wav" << "Out-splits" << "Out-1.WAV";
    QTest::newRow("no suffix: the whole name") << "Plain" << "Plain-splits" << "Plain-1.WAV";
    QTest::newRow("two dots: the last suffix goes") << "a.b.WAV" << "a.b-splits" << "a.b-1.WAV";
}

void TestUserWaveExport::folderNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    QFETCH(QString, firstSplit);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(chosen);
    QCOMPARE(userWaveSplitFolderPath(path, {}), dir.filePath(folder));
    QCOMPARE(userWaveSplitFilePath(dir.filePath(folder), QFileInfo(path).completeBaseName(), 1),
             QDir(dir.filePath(folder)).filePath(firstSplit));
}

// A taken name gets the clock's time; a time whose folder exists too asks the clock again.
void TestUserWaveExport::busyNamesAskForAFreshTime()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDateTime first(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    const QDateTime second = first.addMSecs(1);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Out-splits")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Out-splits@260304-050607-089")));
    QList<QDateTime> times{first, second};
    int asked = 0;
    const auto clock = [&] { ++asked; return times.value(asked - 1, second); };
    QCOMPARE(userWaveSplitFolderPath(dir.filePath(QStringLiteral("Out.wav")), clock),
             dir.filePath(QStringLiteral("Out-splits@260304-050607-090")));
    QCOMPARE(asked, 2);
}

// Splits written as the points say, limited to the wave: a split with end ==
// start is an empty data chunk looping (0, 0); a loop before the start starts
// the file at the loop; points beyond the wave end with it.
void TestUserWaveExport::splitFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PreviewSource wave{exportRampPcm(1000), false, 21409,
                       {{100, 100, 100}, {200, 150, 300}, {400, 450, 500}, {900, 950, 5000}, {5000, 5000, 6000}}};
    const QString path = dir.filePath(QStringLiteral("Ramp.wav"));
    QVERIFY(!exportUserWave(wave, 1.0, path).failed());
    const QString folder = dir.filePath(QStringLiteral("Ramp-splits"));
    const QStringList expected{"21409 1 0 0 1 0 0", "21409 1 300 0 1 0 150", "21409 1 200 0 1 50 100",
                               "21409 1 200 0 1 50 100", "21409 1 0 0 1 0 0"};
    for (int n = 1; n <= UserWaveExportSplitFiles; ++n)
        QCOMPARE(exportFileFacts(userWaveSplitFilePath(folder, QStringLiteral("Ramp"), n)), expected.at(n - 1));
    // The whole wave loops to the last split's end as the points say.
    QCOMPARE(exportFileFacts(path), QStringLiteral("21409 1 2000 0 1 0 6000"));
    const wavsamples::Samples split2 = wavsamples::readWav16(userWaveSplitFilePath(folder, QStringLiteral("Ramp"), 2));
    QCOMPARE(split2.constFirst(), qint16(150));
    QCOMPARE(split2.constLast(), qint16(299));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), UserWaveExportSplitFiles);
}

void TestUserWaveExport::wholeWaveStopsAtTheCapacity()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int frames = int(capacityFor(true)) + 10;
    const PreviewSource wave{QByteArray(frames * 4, '\1'), true, UserWaveRate42kHz,
                             QList<SplitPoints>(UserWaveExportSplitFiles, SplitPoints{0, 0, 1})};
    const QString path = dir.filePath(QStringLiteral("Long.wav"));
    QVERIFY(!exportUserWave(wave, 1.0, path).failed());
    QCOMPARE(exportFileFacts(path), QStringLiteral("42819 2 %1 0 1 0 1").arg(capacityFor(true) * 4));
}

void TestUserWaveExport::unmakableFolderWritesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    const PreviewSource wave{exportRampPcm(100), false, 21409, QList<SplitPoints>(5, SplitPoints{0, 0, 10})};
    UnwritableFolder folder(locked);
    QVERIFY(!folder.isWritable());
    const UserWaveExportFailure failure = exportUserWave(wave, 1.0, QDir(locked).filePath(QStringLiteral("W.wav")));
    QCOMPARE(failure.detail, QDir(locked).filePath(QStringLiteral("W-splits")));
    QVERIFY(QDir(folder.contentPath()).isEmpty());
}

QTEST_GUILESS_MAIN(TestUserWaveExport)
#include "tst_userwaveexport.moc"
