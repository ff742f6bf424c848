#include "commanderrorcode.h"
#include "filesizelimit.h"
#include "samplingformatconverter.h"
#include "unwritablefolder.h"
#include "userwavepcm.h"
#include "wavfile.h"
#include "wavsamples.h"
#include "workfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kez::dman::audio;

namespace {

constexpr int kWorkFolderTestTaps = 8;

// Unsets TMPDIR (which would always win) and puts `fast` in place of the
// memory-backed folder while it lives; both are restored afterwards.
class WorkFolderScope
{
public:
    explicit WorkFolderScope(const QString &fast)
        : m_savedTmpDir(qgetenv("TMPDIR"))
        , m_tmpDirWasSet(qEnvironmentVariableIsSet("TMPDIR"))
        , m_savedFast(WorkFolder::fastFolder())
    {
        qunsetenv("TMPDIR");
        WorkFolder::setFastFolder(fast);
    }
    ~WorkFolderScope()
    {
        WorkFolder::setFastFolder(m_savedFast);
        if (m_tmpDirWasSet)
            qputenv("TMPDIR", m_savedTmpDir);
    }
    WorkFolderScope(const WorkFolderScope &) = delete;
    WorkFolderScope &operator=(const WorkFolderScope &) = delete;

private:
    QByteArray m_savedTmpDir;
    bool m_tmpDirWasSet;
    QString m_savedFast;
};

// The files this process holds open in `folder`: work files may have no
// name in the folder (made unnamed), but their descriptors show where they lie.
int openFilesIn(const QString &folder)
{
    const QString prefix = QDir(folder).canonicalPath() + QLatin1Char('/');
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(descriptors.filePath(fd)).startsWith(prefix))
            ++count;
    }
    return count;
}

// A 16-bit stereo WAV file of noise at 44,100 Hz, held in memory.
QByteArray workFolderTestWave(qint64 frames)
{
    const QByteArray data = wavsamples::pcm16Data(wavsamples::noise(frames, 7));
    return makeWavHeader(quint32(data.size()), 44100, 16, 2) + data;
}

} // namespace

// Where conversions put their work files: a memory-backed folder with room
// first, else the temporary folder, a TMPDIR of the user's always; and a
// folder that fills up fails the step cleanly.
class TestWorkFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void roomRule_data();
    void roomRule();
    void folderChoice_data();
    void folderChoice();
    void resamplerUsesTheFastFolder();
    void unwritableFastFolderFallsBack();
    void fullFastFolderFailsCleanly();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWorkFolder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestWorkFolder::roomRule_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<bool>("fits");
    QTest::newRow("a quarter of the free space") << qint64(1000) << qint64(4000) << true;
    QTest::newRow("one byte more") << qint64(1001) << qint64(4000) << false;
    QTest::newRow("nothing free") << qint64(0) << qint64(0) << false;
    QTest::newRow("the largest work") << WorkFolder::MaxFastBytes << 4 * WorkFolder::MaxFastBytes << true;
    QTest::newRow("beyond the largest work") << WorkFolder::MaxFastBytes + 1 << 8 * WorkFolder::MaxFastBytes << false;
    QTest::newRow("negative size") << qint64(-1) << qint64(4000) << false;
}

void TestWorkFolder::roomRule()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, available);
    QFETCH(bool, fits);
    QCOMPARE(WorkFolder::fitsFastFolder(bytes, available), fits);
}

void TestWorkFolder::folderChoice_data()
{
    QTest::addColumn<QString>("fast");       // "dir": a real folder, "missing", or "" for none
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("tmpDirSet");     // TMPDIR set to a second folder
    QTest::addColumn<QString>("expected");   // "dir", "temp" (QDir::tempPath) or "tmpdir"
    QTest::newRow("fast folder with room") << "dir" << qint64(4096) << false << "dir";
    QTest::newRow("work too large") << "dir" << WorkFolder::MaxFastBytes + 1 << false << "temp";
    QTest::newRow("fast folder missing") << "missing" << qint64(4096) << false << "temp";
    QTest::newRow("no fast folder") << "" << qint64(4096) << false << "temp";
    QTest::newRow("TMPDIR set") << "dir" << qint64(4096) << true << "tmpdir";
}

void TestWorkFolder::folderChoice()
{
    QFETCH(QString, fast);
    QFETCH(qint64, bytes);
    QFETCH(bool, tmpDirSet);
    QFETCH(QString, expected);
    const QString fastPath = fast.isEmpty() ? QString() : m_dir->filePath(fast);
    QVERIFY(QDir().mkpath(m_dir->filePath("dir")));
    QVERIFY(QDir().mkpath(m_dir->filePath("tmpdir")));
    const WorkFolderScope scope(fastPath);
    if (tmpDirSet)
        qputenv("TMPDIR", QFile::encodeName(m_dir->filePath("tmpdir")));
    const QString chosen = WorkFolder::forBytes(bytes);
    if (tmpDirSet)
        qunsetenv("TMPDIR");
    const QString wanted = expected == "temp" ? QDir::tempPath() : m_dir->filePath(expected);
    QCOMPARE(QDir(chosen).absolutePath(), QDir(wanted).absolutePath());
}

// The resampler's channels live in the fast folder while it runs, are gone
// afterwards, and the output is the one the temporary folder gives.
void TestWorkFolder::resamplerUsesTheFastFolder()
{
    const QString fast = m_dir->filePath("fast");
    QVERIFY(QDir().mkpath(fast));
    const QString in = m_dir->filePath("in.wav");
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(workFolderTestWave(70000));
    file.close();

    int seen = -1;
    {
        const WorkFolderScope scope(fast);
        SamplingFormatConverter converter;
        connect(&converter, &SamplingFormatConverter::progress, this, [&](double) {
            if (seen < 0)
                seen = openFilesIn(fast);
        });
        QCOMPARE(converter.convert(in, m_dir->filePath("fast.wav"), kWorkFolderTestTaps, 42819), 0);
    }
    QCOMPARE(seen, 2);
    QVERIFY(QDir(fast).isEmpty());
    {
        const WorkFolderScope scope{QString()};
        SamplingFormatConverter converter;
        QCOMPARE(converter.convert(in, m_dir->filePath("temp.wav"), kWorkFolderTestTaps, 42819), 0);
    }
    QFile a(m_dir->filePath("fast.wav"));
    QFile b(m_dir->filePath("temp.wav"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
}

// A fast folder nothing can be written to is passed over: the step runs in
// the temporary folder.
void TestWorkFolder::unwritableFastFolderFallsBack()
{
    const QString fast = m_dir->filePath("locked");
    QVERIFY(QDir().mkpath(fast));
    const QByteArray wav = workFolderTestWave(4410);
    UserWaveConverter converter;
    QByteArray converted;
    {
        const UnwritableFolder locked(fast);
        QVERIFY(!locked.isWritable());
        const WorkFolderScope scope(fast);
        converted = converter.waveSamplingRate(wav, 42819, true);
    }
    QCOMPARE(converter.lastConvertError(), 0);
    const WorkFolderScope noFastFolder{QString()};
    QCOMPARE(converted, converter.waveSamplingRate(wav, 42819, true));
}

// A fast folder that fills up while a step writes fails that step with a
// write error (code 7), leaves nothing behind, and the next step succeeds.
void TestWorkFolder::fullFastFolderFailsCleanly()
{
    const QString fast = m_dir->filePath("fast");
    QVERIFY(QDir().mkpath(fast));
    const QByteArray wav = workFolderTestWave(10000);
    const WorkFolderScope scope(fast);
    UserWaveConverter converter;
    {
        // The work files (about 40 KB each) do not fit.
        FileSizeLimit limit(16384);
        QVERIFY(limit.isActive());
        QVERIFY(converter.waveSamplingRate(wav, 42819, true).isEmpty());
    }
    QCOMPARE(converter.lastConvertError(), int(kez::dman::comm::CommandErrorCode::FileWriteError));
    QVERIFY(QDir(fast).isEmpty());
    QVERIFY(!converter.waveSamplingRate(wav, 42819, true).isEmpty());
    QCOMPARE(converter.lastConvertError(), 0);
    QVERIFY(QDir(fast).isEmpty());
}

QTEST_GUILESS_MAIN(TestWorkFolder)
#include "tst_workfolder.moc"
