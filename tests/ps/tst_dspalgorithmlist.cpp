/*
 * Checks how DspAlgorithmList reads a list file and the parameter file that a list line names, and
 * what its lookups return. Some tests load the list under ":/dsp" and compare it with known ids,
 * names and entries. Others write small files to a temporary folder, load them and turn the result
 * into one string with describe(), so that a single comparison covers order, names, numbers and
 * types. ResoLine and ResoEntry, like RateLine and RateEntry, are an input line and its expected
 * entry and must change together.
 */
#include "dspalgorithmlist.h"
#include "psresources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::ted::data;

namespace {

const QString ResourceList = QStringLiteral(":/dsp/dsp.lst");

// Finds the id of a type by asking byId() for each id from 0 to 31 and comparing addresses, which
// works because an id gives the same object each time. Null, or a type not found there, gives -1
// and shows as "t-1" in an entry.
int typeIdOf(const DspParameterType *type)
{
    for (int id = 0; id < 32; ++id) {
        if (type && DspParameterType::byId(id) == type)
            return id;
    }
    return -1;
}

// "name min max offset default t<type id> rr", numbers in decimal.
QString describe(const DspParameter &parameter)
{
    return QStringLiteral("%1 %2 %3 %4 %5 t%6 %7")
        .arg(parameter.name)
        .arg(parameter.min)
        .arg(parameter.max)
        .arg(parameter.offset)
        .arg(parameter.defaultValue)
        .arg(typeIdOf(parameter.type))
        .arg(parameter.rr);
}

// "id name|short name|file[entry;entry...]", one algorithm per line.
QString describe(const DspAlgorithmList &list)
{
    QStringList algorithms;
    for (const DspAlgorithm &algorithm : list.algorithms()) {
        QStringList entries;
        for (const DspParameter7 &parameter : algorithm.parameters.params7)
            entries.append(describe(parameter));
        // One arg() call fills in the four strings in a single pass, so a percent sign and digit
        // inside a name are not taken for a place to fill.
        QString text = QStringLiteral("%1 %2|%3|%4[%5]")
                           .arg(algorithm.id)
                           .arg(algorithm.name, algorithm.shortName, algorithm.fileName,
                                entries.join(QLatin1Char(';')));
        if (!algorithm.parameters.params16.isEmpty())
            text += QStringLiteral(" +%1 long").arg(algorithm.parameters.params16.size());
        algorithms.append(text);
    }
    return algorithms.join(QLatin1Char('\n'));
}

// One algorithm line in the list's fixed columns.
QByteArray listLine(const char *id, const char *name, const char *shortName, const char *file)
{
    // leftJustified() pads but does not shorten. With a four-character id the name starts at
    // offset 5, the short name at 38 and the file at 55; a name over 32 characters would shift the
    // later columns.
    return QByteArray(id) + ' ' + QByteArray(name).leftJustified(32) + ' '
        + QByteArray(shortName).leftJustified(16) + ' ' + file;
}

const QByteArray WahLine = listLine("0001", "Wah", "W", "p");
// The numbers are hexadecimal, in the order min, max, offset, default, type, rr. Here 7f is 127,
// 6f is 111 and 1c is 28, which gives the "0 127 0 111 t28 0" of ResoEntry.
const QByteArray ResoLine = "S00 Reso             00 7f 00 6f 1c 00";
const QByteArray RateLine = "S01 Rate             00 7f 00 20 00 02";
const QString ResoEntry = QStringLiteral("Reso 0 127 0 111 t28 0");
const QString RateEntry = QStringLiteral("Rate 0 127 0 32 t0 2");

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

const DspAlgorithm &algorithmNamed(const DspAlgorithmList &list, const char *name)
{
    const DspAlgorithm *algorithm = list.findByName(QString::fromLatin1(name));
    // QVERIFY leaves a function with a plain return, which does not compile where a reference is
    // returned. A missing name therefore ends the whole program, before null can be dereferenced
    // below.
    if (!algorithm)
        qFatal("no algorithm %s", name);
    return *algorithm;
}

} // namespace

// Qt Test runs the private slots in declared order, initTestCase() before the others. A slot
// ending in _data is not a test itself: it supplies the rows for the slot it is named after, which
// runs once per row.
class TestDspAlgorithmList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void resourceListOrder();
    void resourceEntries();
    void resourceLookups();
    void fromFiles_data();
    void fromFiles();
    void missingListEmptiesList();
    void overlongLinesAreCut();
};

void TestDspAlgorithmList::initTestCase()
{
    kez::dman::sysex::initPsResources();
}

void TestDspAlgorithmList::resourceListOrder()
{
    DspAlgorithmList list;
    list.load(ResourceList);
    // This is file order, not sorted order: 130 comes before 129, so index 47 is id 130 and index
    // 48 is id 129. The fixed indexes below depend on it.
    const QList<int> ids{1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,
                         65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,
                         80,  81,  83,  84,  85,  86,  87,  93,  95,  101, 103, 106, 107, 111,
                         114, 115, 116, 117, 128, 130, 129, 131, 132, 133, 134};
    QCOMPARE(list.size(), ids.size());
    for (int index = 0; index < ids.size(); ++index)
        QCOMPARE(list.at(index).id, ids.at(index));

    QCOMPARE(list.at(0).name, QStringLiteral("Wah"));
    QCOMPARE(list.at(4).shortName, QStringLiteral("AutoPan"));
    QCOMPARE(list.at(4).fileName, QStringLiteral("Pan.pls"));
    QCOMPARE(list.at(47).name, QStringLiteral("Solo-Synth Auto Pan"));
    QCOMPARE(list.at(47).fileName, QStringLiteral("Pan(SoloSynth).pls"));
    QCOMPARE(list.at(48).name, QStringLiteral("Solo-Synth Distortion"));
    QCOMPARE(list.at(52).name, QStringLiteral("Solo-Synth Ring Modulator"));
    QCOMPARE(list.at(52).shortName, QStringLiteral("RingMod"));

    // Every file is found: only the bypass has no parameters, and every entry
    // has a type the editors can call.
    for (const DspAlgorithm &algorithm : list.algorithms()) {
        QCOMPARE(algorithm.parameters.params7.isEmpty(), algorithm.id == 128);
        QVERIFY(algorithm.parameters.params16.isEmpty());
        for (const DspParameter7 &parameter : algorithm.parameters.params7)
            QVERIFY2(parameter.type, qPrintable(algorithm.name + QLatin1Char(' ') + parameter.name));
    }
}

void TestDspAlgorithmList::resourceEntries()
{
    DspAlgorithmList list;
    list.load(ResourceList);

    QCOMPARE(describe(algorithmNamed(list, "Wah").parameters.params7.at(0)),
             QStringLiteral("Resonance 0 127 0 111 t28 0"));
    QStringList wah;
    for (const DspParameter7 &parameter : algorithmNamed(list, "Wah").parameters.params7)
        wah.append(describe(parameter));
    // The extra parentheses stop the macro from taking the commas inside the braces as separators
    // of its own arguments.
    QCOMPARE(wah, (QStringList{"Resonance 0 127 0 111 t28 0", "Manual 0 127 0 26 t0 5",
                               "LFO Rate 0 127 0 32 t0 2", "LFO Depth 0 127 0 64 t0 4",
                               "LFOWaveform 0 3 0 1 t16 1"}));

    QStringList rotary;
    for (const DspParameter7 &parameter : algorithmNamed(list, "Rotary").parameters.params7)
        rotary.append(parameter.name);
    QCOMPARE(rotary, (QStringList{"Od Gain", "Od Level", "Speed", "Brake", "Fall Accel",
                                  "Rise Accel", "Slow Rate", "Fast Rate"}));

    QVERIFY(algorithmNamed(list, "Solo-Synth Bypass").parameters.params7.isEmpty());

    // Written "2A" and "2a" in their files.
    QCOMPARE(algorithmNamed(list, "Compressor").parameters.params7.at(1).name, QStringLiteral("Release"));
    QCOMPARE(algorithmNamed(list, "Compressor").parameters.params7.at(1).defaultValue, 42);
    QCOMPARE(algorithmNamed(list, "Distortion").parameters.params7.at(1).name, QStringLiteral("Level"));
    QCOMPARE(algorithmNamed(list, "Distortion").parameters.params7.at(1).defaultValue, 42);

    for (const char *name : {"Delay", "Solo-Synth Delay"}) {
        const DspParameter7 &tempoSync = algorithmNamed(list, name).parameters.params7.last();
        QCOMPARE(tempoSync.name, QStringLiteral("Tempo Sync"));
        // The range 0 to 10 fits the eleven texts that tst_dspparametertype.cpp expects for type
        // 30, which is 0x1e.
        QCOMPARE(describe(tempoSync), QStringLiteral("Tempo Sync 0 10 0 0 t30 255"));
    }
}

void TestDspAlgorithmList::resourceLookups()
{
    DspAlgorithmList list;
    list.load(ResourceList);
    QCOMPARE(list.findById(130)->name, QStringLiteral("Solo-Synth Auto Pan"));
    QCOMPARE(list.findByName(QStringLiteral("Rotary"))->id, 12);
    // 0x52 is 82, a gap in the ids between 81 and 83, so the result must be null and not a
    // neighbour.
    QCOMPARE(list.findById(0x52), nullptr);
    QCOMPARE(list.findByName(QStringLiteral("rotary")), nullptr);
    QCOMPARE(list.names().size(), 53);
    QCOMPARE(list.names().at(47), QStringLiteral("Solo-Synth Auto Pan"));
}

void TestDspAlgorithmList::fromFiles_data()
{
    QTest::addColumn<QByteArray>("listText");
    QTest::addColumn<QByteArray>("parameterText"); // written as p.pls beside the list
    QTest::addColumn<QString>("expected");

    const QByteArray params = ResoLine + '\n' + RateLine + '\n';
    const QString wah = QStringLiteral("1 Wah|W|p.pls[%1;%2]").arg(ResoEntry, RateEntry);

    QTest::newRow("plain") << WahLine + '\n' << params << wah;
    QTest::newRow("comments and empty lines")
        << "# list\n\n   \n" + WahLine + "\n  # more\n"
        << "#pnum\n\n" + ResoLine + "\n   #nn\n" + RateLine + '\n' << wah;
    QTest::newRow("leading blanks") << "   \t" + WahLine + '\n'
                                    << "  " + ResoLine + "\n\t" + RateLine + '\n' << wah;
    QTest::newRow("CR LF") << WahLine + "\r\n" << ResoLine + "\r\n" + RateLine + "\r\n" << wah;
    QTest::newRow("no final line end") << WahLine << ResoLine + '\n' + RateLine << wah;
    // The length is given because the one-argument constructor would stop at the NUL. The bytes
    // from the NUL to the line end must be dropped, or " junk" would end up in the file name.
    QTest::newRow("NUL ends a line") << WahLine + QByteArray("\0 junk\n", 7)
                                     << ResoLine + QByteArray("\0zz\n", 4) + RateLine << wah;
    QTest::newRow("id in lower case") << listLine("000a", "Delay", "D", "p") + '\n' << params
                                      << QStringLiteral("10 Delay|D|p.pls[%1;%2]").arg(ResoEntry, RateEntry);
    QTest::newRow("id not a number") << listLine("zz01", "Odd", "O", "none") + '\n' << QByteArray()
                                     << QStringLiteral("0 Odd|O|none.pls[]");
    QTest::newRow("short list line") << QByteArray("0001 Wah\n") << params
                                     << QStringLiteral("1 Wah||.pls[]");
    // 0082 is 130 and 0081 is 129, so sorting by id would swap the last two. The first two share
    // p.pls and get equal entries.
    QTest::newRow("several algorithms keep file order")
        << WahLine + '\n' + listLine("0082", "Second", "S2", "p") + '\n'
               + listLine("0081", "Third", "S3", "none") + '\n'
        << params
        << wah + QStringLiteral("\n130 Second|S2|p.pls[%1;%2]\n129 Third|S3|none.pls[]").arg(ResoEntry, RateEntry);
    QTest::newRow("lower-case s") << WahLine << "s00" + ResoLine.mid(3) + '\n' + RateLine
                                  << wah;
    // Entries come out by index, not by their place in the file: S00 is written second here but
    // comes first. The last S01 line replaces the values of Early.
    QTest::newRow("repeated index, later wins")
        << WahLine << "S01 Early            01 02 03 04 00 05\n" + ResoLine + '\n' + RateLine << wah;
    // "S01 " has an index but no name and gives no entry, so Rate moves up to second place. An
    // entry's position can thus differ from its index in the file.
    QTest::newRow("gap closes up")
        << WahLine << ResoLine + "\nS01 \nS02 Rate             00 7f 00 20 00 02\n" << wah;
    QTest::newRow("only later index") << WahLine << QByteArray("S02 Rate             00 7f 00 20 00 02\n")
                                      << QStringLiteral("1 Wah|W|p.pls[%1]").arg(RateEntry);
    QTest::newRow("highest index") << WahLine << QByteArray("SfF Last             00 01 00 00 00 03\n")
                                   << QStringLiteral("1 Wah|W|p.pls[Last 0 1 0 0 t0 3]");
    // describe() adds " +n long" when params16 has entries, so this row also shows that L lines
    // put nothing there.
    QTest::newRow("L lines give no entry")
        << WahLine << ResoLine + "\nL00 Long             0000 ffff 0000 0100\nl01 \n" + RateLine << wah;
    QTest::newRow("negative index ignored")
        << WahLine << ResoLine + "\nS-1 Before           00 7f 00 00 00 00\n" + RateLine << wah;
    QTest::newRow("other kinds ignored")
        << WahLine << "X00 Other            00 7f 00 00 00 00\n0\n" + ResoLine + '\n' + RateLine << wah;
    // Types 05 and 7f have no class of their own. The entries are kept and get the type with id 0,
    // hence t0 in both.
    QTest::newRow("unregistered types read as the dial")
        << WahLine
        << QByteArray("S00 Five             00 7f 00 10 05 00\nS01 Big              00 7f 00 10 7f 01\n")
        << QStringLiteral("1 Wah|W|p.pls[Five 0 127 0 16 t0 0;Big 0 127 0 16 t0 1]");
    // A field is read as a whole, so 7g gives 0 and not 7. 2A is 42, 1E is type 30 and the absent
    // rr is 0. A line with only a name gives zeros and type 0.
    QTest::newRow("bad and missing numbers read 0")
        << WahLine << QByteArray("S00 Bad              zz 7g 00 2A 1E\nS01 Name\n")
        << QStringLiteral("1 Wah|W|p.pls[Bad 0 0 0 42 t30 0;Name 0 0 0 0 t0 0]");
    QTest::newRow("missing parameter file") << listLine("0001", "Wah", "W", "none") + '\n' << params
                                            << QStringLiteral("1 Wah|W|none.pls[]");
    // In this row and the three after it the name leads to a file that fromFiles() really writes,
    // here x.pls above the list's folder. Empty brackets therefore mean the name was refused, not
    // that the file was missing.
    QTest::newRow("parent folder") << listLine("0001", "Wah", "W", "../x") + '\n' << params
                                   << QStringLiteral("1 Wah|W|../x.pls[]");
    QTest::newRow("sub folder") << listLine("0001", "Wah", "W", "sub/x") + '\n' << params
                                << QStringLiteral("1 Wah|W|sub/x.pls[]");
    QTest::newRow("backslash") << listLine("0001", "Wah", "W", "sub\\x") + '\n' << params
                               << QStringLiteral("1 Wah|W|sub\\x.pls[]");
    // The temporary folder is not known yet, so fromFiles() fills in $ROOT. The file column is the
    // last one, so the longer text shifts no other column.
    QTest::newRow("absolute path") << listLine("0001", "Wah", "W", "$ROOT/x") + '\n' << params
                                   << QStringLiteral("1 Wah|W|$ROOT/x.pls[]");
}

void TestDspAlgorithmList::fromFiles()
{
    QFETCH(QByteArray, listText);
    QFETCH(QByteArray, parameterText);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The list sits one level below the root, so that "../x" still lands inside the temporary
    // folder and is removed with it.
    const QDir folder(root.filePath(QStringLiteral("list")));
    QVERIFY(QDir().mkpath(folder.path()) && QDir().mkpath(folder.filePath(QStringLiteral("sub"))));
    // Readable parameter files outside the list's folder, which a list must not reach.
    const QByteArray outside = "S00 Outside          00 7f 00 00 00 00\n";
    QVERIFY(writeFile(root.filePath(QStringLiteral("x.pls")), outside));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("sub/x.pls")), outside));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("sub\\x.pls")), outside)); // a legal name here
    QVERIFY(writeFile(folder.filePath(QStringLiteral("p.pls")), parameterText));
    const QByteArray rootPath = root.path().toLocal8Bit();
    listText.replace("$ROOT", rootPath);
    expected.replace(QStringLiteral("$ROOT"), root.path());
    const QString listPath = folder.filePath(QStringLiteral("dsp.lst"));
    QVERIFY(writeFile(listPath, listText));

    DspAlgorithmList list;
    list.load(listPath);
    QCOMPARE(describe(list), expected);
}

void TestDspAlgorithmList::missingListEmptiesList()
{
    DspAlgorithmList list;
    list.load(ResourceList);
    QVERIFY(!list.isEmpty());
    // The list is filled first, which shows that a failed load drops the old entries instead of
    // keeping them.
    list.load(QStringLiteral(":/dsp/none.lst"));
    QVERIFY(list.isEmpty());
    QTemporaryDir root;
    list.load(root.filePath(QStringLiteral("dsp.lst")));
    QVERIFY(list.isEmpty());
}

void TestDspAlgorithmList::overlongLinesAreCut()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QByteArray padding(5000, 'z');
    QVERIFY(writeFile(root.filePath(QStringLiteral("p.pls")),
                      ResoLine + QByteArray(3000, ' ') + padding + '\n' + RateLine + '\n'));
    // The rest of a cut line must be skipped. If the z's after "#" were read as a new line, they
    // would add an algorithm, because a line with an unreadable id still counts, and the size
    // would exceed 2.
    QVERIFY(writeFile(root.filePath(QStringLiteral("dsp.lst")),
                      "#" + padding + '\n' + WahLine + '\n' + listLine("0002", "Long", "L", "q")
                          + padding + '\n'));

    DspAlgorithmList list;
    list.load(root.filePath(QStringLiteral("dsp.lst")));
    QCOMPARE(list.size(), 2);
    QCOMPARE(describe(list).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("1 Wah|W|p.pls[%1;%2]").arg(ResoEntry, RateEntry));
    QCOMPARE(list.at(1).name, QStringLiteral("Long"));
    // Only an upper limit is checked, so the exact length at which a line is cut may change below
    // it.
    QVERIFY(list.at(1).fileName.size() < 1024);
}

QTEST_GUILESS_MAIN(TestDspAlgorithmList)
#include "tst_dspalgorithmlist.moc"
