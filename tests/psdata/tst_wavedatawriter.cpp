/*
 * Checks the writer that packs sample files into two binary images and records their places in a C
 * source and a log. Most tests describe waves as small structs; run turns these into files, calls
 * the writer, and the results are read back from the output folder. Expected places follow from
 * three rules: some formats start on 512-byte boundaries, a wave stays within one bank, and the
 * first image has a size limit after which the second is used. Each test gets fresh folders, and
 * after each one the temporary folder has to be empty. Failures of the writer are integers that it
 * throws.
 */
#include "heavyprocessmessenger.h"
#include "psresources.h"
#include "wavedatainfo.h"
#include "wavedatawriter.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::ted::data;

namespace {

// Size limit of the first image, 32 bytes less than a bank.
constexpr qint64 Limit = 16777184;
// Two to the power of 24, the distance between bank borders.
constexpr qint64 Bank = 16777216;

// Gives the size without loading the image. A missing file also gives 0.
qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

// One wave: its name, the format text of its set (null: no set file) and the
// sample bytes of the file that matches that format (null: no sample file).
struct Wave
{
    QString name;
    QString format;
    QByteArray samples;
    // Comes between the name and .wavedata: n0 with _n is written as n0_n.wavedata. It has to suit
    // the format, or the writer won't find the samples.
    QString sampleSuffix;
};

// (area, address, size) of each WaveData set in the C source, in order.
QList<QList<quint32>> placements(const QByteArray &source)
{
    // Depends on area, address and size being on successive lines with exactly these trailing
    // comments. If the source template changes, this finds nothing and the comparisons fail.
    static const QRegularExpression block(
        QStringLiteral("(\\d+), // area\\n\\s*(\\d+), // address\\n\\s*(\\d+), // size"));
    QList<QList<quint32>> found;
    for (auto it = block.globalMatch(QString::fromLatin1(source)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.captured(1).toUInt(), match.captured(2).toUInt(), match.captured(3).toUInt()});
    }
    return found;
}

} // namespace

class TestWaveDataWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void ndpcmPadsToBoundaries_data();
    void ndpcmPadsToBoundaries();
    void bankHelpers();
    void noWavesGiveEmptyOutputs();
    void limitMovesOnToTheNextImage();
    void bankBorderIsSkipped();
    void ndpcmPaddingCountsInBothChecks();
    void formatTextChoosesTheSampleFile();
    void failuresThrowTheirCodes();
    void failureKeepsTheOldImages();
    void messengerCancelIsSeenAndAnnounced();

private:
    // Writes the set and sample files of `waves` and runs the writer.
    void run(const QList<Wave> &waves, HeavyProcessMessenger *messenger = nullptr);
    QString out(const QString &name) const { return m_root->filePath("out/" + name); }
    QStringList logLines() const;

    QTemporaryDir m_tmp; // stands in for the system's temporary folder
    // Made anew by init for each test, and kept out of m_tmp so that it doesn't count as a
    // leftover there.
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestWaveDataWriter::initTestCase()
{
    kez::dman::sysex::initPsResources();
    QVERIFY(m_tmp.isValid());
    // On Unix QDir::tempPath follows this variable, so temporary files of the writer land in a
    // folder the test can inspect. The comparison below makes sure that the redirection works.
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    QCOMPARE(QDir::tempPath(), m_tmp.path());
}

void TestWaveDataWriter::init()
{
    // Lies in the current folder because cleanup expects the temporary one to be empty.
    m_root = std::make_unique<QTemporaryDir>(QDir::currentPath() + "/wavesXXXXXX");
    QVERIFY(m_root->isValid());
    QVERIFY(QDir(m_root->path()).mkpath("sets"));
    QVERIFY(QDir(m_root->path()).mkpath("waves"));
    QVERIFY(QDir(m_root->path()).mkpath("out"));
}

void TestWaveDataWriter::cleanup()
{
    m_root.reset();
    // Hidden entries are included, so a temporary file with a leading dot is noticed too. This
    // also runs after tests that failed.
    QCOMPARE(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestWaveDataWriter::run(const QList<Wave> &waves, HeavyProcessMessenger *messenger)
{
    QStringList sets;
    for (const Wave &wave : waves) {
        const QString set = m_root->filePath("sets/" + wave.name + ".waveparam");
        // Null and empty differ here: a null format leaves the set file out, but its path is still
        // passed to the writer below.
        if (!wave.format.isNull())
            writeBytes(set, "|WAVEPARAM_WAVE_FORMAT|0\t" + wave.format.toUtf8() + "\n");
        // Null samples mean that there is no file, while an empty array that isn't null would
        // create one without content.
        if (!wave.samples.isNull())
            writeBytes(m_root->filePath("waves/" + wave.name + wave.sampleSuffix + ".wavedata"), wave.samples);
        sets.append(set);
    }
    writeWaveData(sets, m_root->filePath("waves"), m_root->filePath("out"), out("waves.c"), out("waves.log"),
                  messenger);
}

QStringList TestWaveDataWriter::logLines() const
{
    const QString text = QString::fromUtf8(readBytes(out("waves.log")));
    // The last newline is cut off before splitting, as it would add an empty entry. An empty log
    // needs its own case because splitting an empty text gives one empty entry instead of none.
    return text.isEmpty() ? QStringList() : text.chopped(1).split('\n');
}

void TestWaveDataWriter::ndpcmPadsToBoundaries_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<qint64>("padding");
    QTest::newRow("on a boundary") << QByteArray() << qint64(0);
    // The next multiple of 512 after 513 is 1024, which takes 511 bytes; from 511 it takes a
    // single one.
    QTest::newRow("one past") << QByteArray(513, 'x') << qint64(511);
    QTest::newRow("one short") << QByteArray(511, 'x') << qint64(1);
}

void TestWaveDataWriter::ndpcmPadsToBoundaries()
{
    QFETCH(QByteArray, before);
    QFETCH(qint64, padding);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    buffer.write(before);
    // The padding depends on the current position of the device. The result is the number of bytes
    // added, and they have the value 0xFF.
    QCOMPARE(NdpcmWaveDataInfo().pad(&buffer), padding);
    QCOMPARE(buffer.data(), before + QByteArray(padding, char(0xFF)));
    QCOMPARE(EdpcmWaveDataInfo().pad(&buffer), qint64(0));
    QCOMPARE(EtcWaveDataInfo().pad(&buffer), qint64(0));
    QCOMPARE(EtcWaveDataInfo().suffix(), QString());
    QCOMPARE(EdpcmWaveDataInfo().suffix(), QStringLiteral("_e"));
    QCOMPARE(NdpcmWaveDataInfo().suffix(), QStringLiteral("_n"));
}

void TestWaveDataWriter::bankHelpers()
{
    // The bank is the address divided by the bank size: 16777215 is still in bank 0, 16777216 is
    // the first address of bank 1.
    QCOMPARE(waveBank(quint64(Bank) - 1), 0u);
    QCOMPARE(waveBank(quint64(Bank)), 1u);
    QVERIFY(isSameWaveBank(0, quint64(Bank) - 1));
    QVERIFY(!isSameWaveBank(quint64(Bank) - 1, quint64(Bank)));
    QCOMPARE(nextWaveBankStart(1), quint64(Bank));
    // An address on a border already belongs to the new bank, so the next start is a whole bank
    // further on, not the address itself.
    QCOMPARE(nextWaveBankStart(quint64(Bank)), quint64(2 * Bank));
    QCOMPARE(waveDataOutputFiles.size(), 2);
    // The order in this list is the order of filling: wavedata2.bin comes first, and wavedata.bin,
    // which has area 0, takes what no longer fits.
    QCOMPARE(waveDataOutputFiles.at(0).fileName, QStringLiteral("wavedata2.bin"));
    QCOMPARE(waveDataOutputFiles.at(0).sizeLimit, Limit);
    QCOMPARE(waveDataOutputFiles.at(1).area, 0);
}

void TestWaveDataWriter::noWavesGiveEmptyOutputs()
{
    HeavyProcessMessenger messenger;
    QSignalSpy progress(&messenger, &HeavyProcessMessenger::progressSignal);
    // An image from an earlier run must be replaced by an empty one, not left in place because
    // there is nothing to write.
    writeBytes(out("wavedata.bin"), "old");
    run({}, &messenger);
    QVERIFY(QFile::exists(out("wavedata2.bin")) && QFile::exists(out("waves.log")));
    QCOMPARE(readBytes(out("wavedata2.bin")), QByteArray());
    QCOMPARE(readBytes(out("wavedata.bin")), QByteArray());
    QCOMPARE(readBytes(out("waves.log")), QByteArray());
    const QByteArray rule = "//" + QByteArray(78, '=') + "\n";
    QCOMPARE(readBytes(out("waves.c")),
             rule + "// WaveData Parameter Set Preset Data.\n// This file is auto-generated. Don't edit!\n" + rule
                 + "\n#include \"psdir.h\"\n#include \"ps_wavedata.h\"\n\n"
                   "const WaveData WaveDataPresetData[PS_WAVEDATA_PRESET_NUM] = {\n};\n");
    // Without waves there are no steps in between, just the final report of 1.
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.at(0).at(0).toDouble(), 1.0);
}

// A wave isn't split between images. When it doesn't fit, the rest of the first image is filled
// and the wave starts at address 0 of the next.
void TestWaveDataWriter::limitMovesOnToTheNextImage()
{
    // "over" is one byte longer than what is left of the first image.
    run({{"fits", "PCM", QByteArray(Limit - 100, 'a'), ""}, {"over", "PCM", QByteArray(101, 'b'), ""}});
    QCOMPARE(placements(readBytes(out("waves.c"))),
             (QList<QList<quint32>>{{1, 0, quint32(Limit - 100)}, {0, 0, 101}}));
    const QByteArray image = readBytes(out("wavedata2.bin"));
    QCOMPARE(image.size(), Limit);
    // One byte of the first wave, then the 100 fill bytes up to the limit.
    QCOMPARE(image.mid(Limit - 101), 'a' + QByteArray(100, char(0xFF)));
    QCOMPARE(readBytes(out("wavedata.bin")), QByteArray(101, 'b'));
    // A log line has the name of the wave that caused the gap, the reason and the number of bytes
    // filled.
    QCOMPARE(logLines(), QStringList{"over\tbyBinDiv\t100"});
}

void TestWaveDataWriter::bankBorderIsSkipped()
{
    // "full" ends exactly at the limit and stays; "first" then moves on without
    // a fill; "edge" would end exactly on the bank border.
    run({{"full", "PCM", QByteArray(Limit, 'f'), ""},
         {"first", "PCM", QByteArray(Bank - 256, 'a'), ""},
         {"edge", "PCM", QByteArray(256, 'b'), ""}});
    // The second image may grow past 16777184 bytes. There edge would run from 16776960 to
    // 16777216, and ending on the border already counts as leaving the bank, so it is placed at
    // 16777216.
    QCOMPARE(placements(readBytes(out("waves.c"))),
             (QList<QList<quint32>>{{1, 0, quint32(Limit)}, {0, 0, quint32(Bank - 256)}, {0, quint32(Bank), 256}}));
    // The move of first to the other image isn't logged, as no bytes had to be filled.
    QCOMPARE(logLines(), QStringList{"edge\tbyBank\t256"});
    QCOMPARE(fileSize(out("wavedata2.bin")), Limit);
    const QByteArray image = readBytes(out("wavedata.bin"));
    QCOMPARE(image.size(), Bank + 256);
    // The gap before a bank border is filled with zeros, unlike the 0xFF used up to the size
    // limit.
    QCOMPARE(image.mid(Bank - 256, 256), QByteArray(256, '\0'));
    QCOMPARE(image.mid(Bank), QByteArray(256, 'b'));
}

// Both late NDPCM waves would fit without their padding: 50 bytes into the 100 left before the
// limit, and 600 into the 700 left before the border. They move on because the padding is added
// before either check.
void TestWaveDataWriter::ndpcmPaddingCountsInBothChecks()
{
    // 612 is where n1 ends: n0 takes 100 bytes, padding leads to 512, and n1 takes 100 more.
    const qint64 toNearLimit = Limit - 100 - 612;   // ends 100 bytes short of the limit
    // The 50 bytes of n2 come first in the second image, so pcm2 starts at 50.
    const qint64 toNearBank = Bank - 700 - 50;      // ends 700 bytes short of the bank border
    run({{"n0", "NDPCM", QByteArray(100, '0'), "_n"},
         {"n1", "NDPCM", QByteArray(100, '1'), "_n"},
         {"pcm", "PCM", QByteArray(toNearLimit, 'p'), ""},
         {"n2", "NDPCM", QByteArray(50, '2'), "_n"},   // padding of 132 would pass the limit
         {"pcm2", "PCM", QByteArray(toNearBank, 'q'), ""},
         {"n3", "NDPCM", QByteArray(600, '3'), "_n"}}); // padding of 188 would cross the border
    // Plain waves start right where the one before ends, such as pcm at 612. An NDPCM wave at the
    // start of an image or a bank is on a boundary already and needs no padding.
    QCOMPARE(placements(readBytes(out("waves.c"))),
             (QList<QList<quint32>>{{1, 0, 100},
                                    {1, 512, 100},
                                    {1, 612, quint32(toNearLimit)},
                                    {0, 0, 50},
                                    {0, 50, quint32(toNearBank)},
                                    {0, quint32(Bank), 600}}));
    // n1 is moved by 512 - 100 = 412 bytes. For the other two the log has the whole gap that was
    // filled, 100 and 700, and not the padding of 132 or 188 that led to the move.
    QCOMPARE(logLines(), (QStringList{"n1\tbyNDPCM\t412", "n2\tbyBinDiv\t100", "n3\tbyBank\t700"}));
    QCOMPARE(fileSize(out("wavedata2.bin")), Limit);
    QCOMPARE(fileSize(out("wavedata.bin")), Bank + 600);
}

void TestWaveDataWriter::formatTextChoosesTheSampleFile()
{
    HeavyProcessMessenger messenger;
    QSignalSpy progress(&messenger, &HeavyProcessMessenger::progressSignal);
    const QByteArray plain = "plain";
    // EDPCM wins when the text names both formats. The lower-case text isn't recognised as NDPCM,
    // so that wave uses the plain file and gets no padding.
    run({{"both", "EDPCM NDPCM", "edpcm", "_e"},
         {"lower", "ndpcm", plain, ""},
         {"noset", QString(), "plain too", ""},   // no set file: defaults, plain samples
         {"nosamples", "NDPCM", QByteArray(), "_n"}},
        &messenger);
    const QByteArray image = readBytes(out("wavedata2.bin"));
    // 5 + 5 bytes of the first two waves and the first 4 of the third.
    QCOMPARE(image.left(14), QByteArray("edpcmplainplai"));
    QCOMPARE(placements(readBytes(out("waves.c"))),
             (QList<QList<quint32>>{{1, 0, 5}, {1, 5, 5}, {1, 10, 9}, {1, 512, 0}}));
    // A wave without samples gets size 0, but its format still asks for alignment: 5 + 5 + 9 = 19,
    // and 512 - 19 = 493.
    QCOMPARE(logLines(), QStringList{"nosamples\tbyNDPCM\t493"});
    QList<double> reported;
    for (const QList<QVariant> &arguments : std::as_const(progress))
        reported.append(arguments.at(0).toDouble());
    // The share of waves done is reported before each of the four and once more at the end. These
    // fractions are exact in binary, so they can be compared directly.
    QCOMPARE(reported, (QList<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
}

void TestWaveDataWriter::failuresThrowTheirCodes()
{
    // Starts at 0 and is reset before the second case, so a call that throws nothing fails the
    // comparison instead of passing with an old value.
    int code = 0;
    try {
        // init doesn't create the folder missing, so the images can't be written there, which is
        // code 1.
        writeWaveData({}, m_root->filePath("waves"), m_root->filePath("missing"), out("w.c"), out("w.log"), nullptr);
    } catch (int thrown) {
        code = thrown;
    }
    QCOMPARE(code, 1);

    code = 0;
    try {
        // The log path names a folder.
        writeWaveData({}, m_root->filePath("waves"), m_root->filePath("out"), out("w.c"),
                      m_root->filePath("waves"), nullptr);
    } catch (int thrown) {
        code = thrown;
    }
    QCOMPARE(code, 3);
    // When the log can't be written, the C source must not be there either.
    QVERIFY(!QFile::exists(out("w.c")));
}

// A run that fails (here at the log) leaves the images of the last good run
// whole: the new ones are written beside them and put in place at the end.
void TestWaveDataWriter::failureKeepsTheOldImages()
{
    const QByteArray old("previous image");
    for (const WaveDataOutputFile &image : waveDataOutputFiles) {
        QFile file(out(image.fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    int code = 0;
    try {
        // The waves folder is passed as the log path once more, as a failure that comes after the
        // work on the images has begun.
        writeWaveData({}, m_root->filePath("waves"), m_root->filePath("out"), out("w.c"), m_root->filePath("waves"),
                      nullptr);
    } catch (int thrown) {
        code = thrown;
    }
    QCOMPARE(code, 3);
    for (const WaveDataOutputFile &image : waveDataOutputFiles) {
        QFile file(out(image.fileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }
    // Counts hidden files too. With the two images as the expected number, a temporary file or a C
    // source in this folder would be one too many.
    QCOMPARE(QDir(m_root->filePath("out")).entryList(QDir::Files | QDir::Hidden).size(),
             waveDataOutputFiles.size()); // no leftovers beside them
}

// Cancelling sets a flag that stays until it is cleared and sends the signal once. Clearing is
// silent, so the count remains 1 and listeners don't take it for another cancel.
void TestWaveDataWriter::messengerCancelIsSeenAndAnnounced()
{
    HeavyProcessMessenger messenger;
    QSignalSpy announced(&messenger, &HeavyProcessMessenger::cancelSignal);
    QVERIFY(!messenger.isCancelled());
    messenger.cancel();
    QVERIFY(messenger.isCancelled());
    QCOMPARE(announced.count(), 1);
    messenger.clearCancelled();
    QVERIFY(!messenger.isCancelled());
    QCOMPARE(announced.count(), 1);
}

QTEST_GUILESS_MAIN(TestWaveDataWriter)
#include "tst_wavedatawriter.moc"
