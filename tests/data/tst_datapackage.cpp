/*
 * Checks how a DataPackage, an ordered list of data elements, is written to its text file and read
 * back, and that a failing load or save leaves the earlier state in place. The file has two header
 * lines, then one line per element with category, number and path split by colons. The tests
 * reduce packages to plain tuples with slotsOf(), so order counts as much as content. They share
 * one temporary folder under different file names, and init() selects the same keyboard again
 * before each of them.
 */
#include "datacategories.h"
#include "datapackage.h"
#include "dataresources.h"
#include "keyboardinfo.h"
#include "tonedatacategories.h"
#include "testfiles.h"
#include "writefailure.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman::data;

namespace {

// These bytes are both the output expected from save() and the start of input given to load(), so
// changing them affects both directions.
const QByteArray Header = QByteArrayLiteral("VORNE MUSIC DATA PACKAGE 2010\r\nKEYBOARD:QZ-N5\r\n");

// (category, number, path) of each element, for comparisons.
using Slot = std::tuple<const DataCategory *, int, QString>;

// Categories are compared by pointer, so a loaded element equals an expected one just when load()
// yields the same object that instance() returns.
QList<Slot> slotsOf(const DataPackage &package)
{
    QList<Slot> result;
    for (const DataPackageElement &element : package.elements())
        result.append({element.category, element.number, element.path});
    return result;
}

} // namespace

class TestDataPackage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void roundTripKeepsElementsAndOrder();
    void loadSkipsLinesThatDoNotParse();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it, and runs the
    // latter once per row.
    void badHeaderChangesNothing_data();
    void badHeaderChangesNothing();
    void saveFailsWhereNothingCanBeWritten();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void appendReplacesAnOccupiedSlotInPlace();
    void lookupsAndCopy();

private:
    // Only joins the name to the folder; nothing is created, which is how a test gets the path of
    // a file that does not exist.
    QString pathOf(const QString &name) const { return m_dir.filePath(name); }
    // Returns the full path, or an empty string if the file could not be opened or written in
    // full.
    QString write(const QString &name, const QByteArray &content) const;

    // Lives as long as the test object, so files stay in place between test functions and are
    // deleted at the end.
    QTemporaryDir m_dir;
};

void TestDataPackage::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, none of which could work without the
    // folder.
    QVERIFY(m_dir.isValid());
    initDataResources();
}

void TestDataPackage::init()
{
    setCurrentKeyboardInfo(KeyboardInfo::firstSupportedInfo());
}

QString TestDataPackage::write(const QString &name, const QByteArray &content) const
{
    // Opening for writing truncates a file left by an earlier data row. The QFile closes when the
    // method returns, so the content is on disk before the caller loads it.
    QFile file(pathOf(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

void TestDataPackage::roundTripKeepsElementsAndOrder()
{
    DataPackage package;
    package.append({SynthDataCategory::instance(), 99, QStringLiteral("/home/me/Solo Synth 1.ZSY")});
    package.append({PatchDataCategory::instance(), 0, QStringLiteral("C:/Music/Perf.ZPF")});
    package.append({DrumDataCategory::instance(), 9, QStringLiteral("/data/dr:um:s/Kit \u00e9.ZDR")});
    package.append(DataPackageElement()); // no category: an empty line
    package.append({SpecDataCategory::instance(), 0, QStringLiteral("relative/set.ZST")});
    // The elements cover the hard cases: the highest numbers load() accepts (99 and 9), blanks, a
    // relative path, a non-ASCII letter and colons inside paths. In "DRUM:9:/data/dr:um:s/..."
    // only the first two colons separate fields.
    const QString file = pathOf(QStringLiteral("list.cpk"));
    QVERIFY(package.save(file));

    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Compared as raw bytes to pin the line ends and the encoding: U+00E9 is written as the two
    // UTF-8 bytes C3 A9.
    QCOMPARE(saved.readAll(),
             Header + QByteArrayLiteral("SYNTH:99:/home/me/Solo Synth 1.ZSY\r\n"
                                        "PATCH:0:C:/Music/Perf.ZPF\r\n"
                                        "DRUM:9:/data/dr:um:s/Kit \xc3\xa9.ZDR\r\n"
                                        "\r\n"
                                        "SPEC:0:relative/set.ZST\r\n"));

    DataPackage loaded;
    QVERIFY(loaded.load(file));
    QCOMPARE(loaded.modelName(), QStringLiteral("QZ-N5"));
    QList<Slot> expected = slotsOf(package);
    expected.removeAt(3); // the empty line reads as nothing
    QCOMPARE(slotsOf(loaded), expected);
}

void TestDataPackage::loadSkipsLinesThatDoNotParse()
{
    // The line with this path is well formed apart from its length of 102400 bytes, so its absence
    // from the result shows that length alone rules it out.
    const QByteArray longPath(100 * 1024, 'x');
    const QString file = write(QStringLiteral("mixed.cpk"),
                               Header
                                   + "SYNTH:3:first.ZSY\n"            // LF alone is a line end too
                                   + "ORGAN:1:unknown category.ZDO\r\n"
                                   + "SYNTH:100:beyond the areas.ZSY\r\n"
                                   + "DRUM:10:beyond the areas.ZDR\r\n"
                                   + "SYNTH:-1:negative.ZSY\r\n"
                                   + "SYNTH:1a:not decimal.ZSY\r\n"
                                   + "SYNTH:0x1:not decimal.ZSY\r\n"
                                   + "SYNTH::no number.ZSY\r\n"
                                   + "SYNTH:4:\r\n"                    // empty path
                                   + "SYNTH:4\r\n"                     // no path field
                                   + "synth:4:key is case-sensitive.ZSY\r\n"
                                   + "SYNTH:5:" + longPath + "\r\n"    // far longer than any path
                                   + "\r\n"
                                   + "SYNTH:3:second for the same slot.ZSY\r\n"
                                   + "DRUM:9:last line without end.ZDR");
    QVERIFY(!file.isEmpty());
    DataPackage package;
    // Lines that cannot be used do not make the load fail; with a valid header it still succeeds.
    QVERIFY(package.load(file));
    const DataCategory *synth = SynthDataCategory::instance();
    // Of fifteen lines three remain. Both elements for synth 3 are kept, since load() does not
    // merge equal slots, whereas append() replaces the earlier one.
    QCOMPARE(slotsOf(package),
             (QList<Slot>{{synth, 3, QStringLiteral("first.ZSY")},
                          {synth, 3, QStringLiteral("second for the same slot.ZSY")},
                          {DrumDataCategory::instance(), 9, QStringLiteral("last line without end.ZDR")}}));
}

void TestDataPackage::badHeaderChangesNothing_data()
{
    // Each row departs from a valid header in one respect. The first and third also carry an
    // element line, which must not get through.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("other magic") << QByteArray("VORNE MUSIC DATA PACKAGE 2011\r\nKEYBOARD:QZ-N5\r\nSYNTH:1:a\r\n");
    QTest::newRow("magic with a blank") << QByteArray("VORNE MUSIC DATA PACKAGE 2010 \r\nKEYBOARD:QZ-N5\r\n");
    QTest::newRow("no model line") << QByteArray("VORNE MUSIC DATA PACKAGE 2010\r\nSYNTH:1:a\r\n");
    QTest::newRow("model prefix case") << QByteArray("VORNE MUSIC DATA PACKAGE 2010\r\nKeyboard:QZ-N5\r\n");
    QTest::newRow("magic only") << QByteArray("VORNE MUSIC DATA PACKAGE 2010\r\n");
    QTest::newRow("empty") << QByteArray();
}

void TestDataPackage::badHeaderChangesNothing()
{
    QFETCH(QByteArray, content);
    // The package starts with content, so a load that cleared it before checking the header would
    // be noticed. The two blanks after the model name must survive, and a name other than the
    // current keyboard's is accepted.
    const QString good = write(QStringLiteral("good.cpk"), "VORNE MUSIC DATA PACKAGE 2010\r\nKEYBOARD:Older  \r\n"
                                                           "DSP:7:effect.DS7\r\n");
    DataPackage package;
    QVERIFY(package.load(good));
    QCOMPARE(package.modelName(), QStringLiteral("Older  "));
    const QList<Slot> before = slotsOf(package);
    // Makes sure there is something to lose; two empty lists would compare equal below.
    QCOMPARE(before.size(), 1);

    QVERIFY(!package.load(write(QStringLiteral("bad.cpk"), content)));
    QVERIFY(!package.load(pathOf(QStringLiteral("missing.cpk"))));
    QCOMPARE(package.modelName(), QStringLiteral("Older  "));
    QCOMPARE(slotsOf(package), before);
}

void TestDataPackage::saveFailsWhereNothingCanBeWritten()
{
    DataPackage package;
    package.append({SynthDataCategory::instance(), 1, QStringLiteral("a.ZSY")});
    // The parent folder is missing, and save() is expected to fail, not to create it.
    QVERIFY(!package.save(pathOf(QStringLiteral("no such folder/list.cpk"))));
    QVERIFY(!package.save(m_dir.path())); // a folder
}

void TestDataPackage::failedSaveKeepsTheOldFile_data()
{
    addWriteFailureRows();
}

void TestDataPackage::failedSaveKeepsTheOldFile()
{
    QFETCH(WriteFailure, failure);
    // A folder of its own keeps the provoked failure away from the shared one and lets the listing
    // at the end expect a single file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.cpk"));
    DataPackage package;
    package.append({SynthDataCategory::instance(), 1, QStringLiteral("a.ZSY")});
    QVERIFY(package.save(path));
    // The element added next makes the new content 214 bytes longer than the old (8 for
    // "SYNTH:2:", 204 for the path, 2 for the line end), so a partial overwrite would show.
    const QByteArray old = readBytes(path);
    package.append({SynthDataCategory::instance(), 2, QString(200, QLatin1Char('b')) + QStringLiteral(".ZSY")});
    {
        // The inner block ends the failure scope before the folder is read again for the checks.
        WriteFailureScope scope(failure, dir.path());
        QZ_REQUIRE_WRITE_FAILURE(scope);
        QVERIFY(!package.save(path));
    }
    QCOMPARE(readBytes(path), old);
    // Hidden files are listed too, so a temporary file left behind by the failed save is found
    // even if its name starts with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.cpk"});
}

void TestDataPackage::appendReplacesAnOccupiedSlotInPlace()
{
    const DataCategory *synth = SynthDataCategory::instance();
    const DataCategory *drum = DrumDataCategory::instance();
    DataPackage package;
    package.append({synth, 1, QStringLiteral("a")});
    package.append({drum, 1, QStringLiteral("b")});
    package.append({synth, 2, QStringLiteral("c")});
    package.append({synth, 1, QStringLiteral("d")});
    // The fourth append hits synth 1 again: "d" takes over position 0 and the list stays at three.
    // Drum 1 is untouched, as a slot is category and number together.
    QCOMPARE(slotsOf(package), (QList<Slot>{{synth, 1, QStringLiteral("d")},
                                            {drum, 1, QStringLiteral("b")},
                                            {synth, 2, QStringLiteral("c")}}));
    package.remove(drum, 2); // absent
    QCOMPARE(package.elements().size(), 3);
    package.remove(drum, 1);
    QCOMPARE(slotsOf(package), (QList<Slot>{{synth, 1, QStringLiteral("d")}, {synth, 2, QStringLiteral("c")}}));
}

void TestDataPackage::lookupsAndCopy()
{
    const DataCategory *synth = SynthDataCategory::instance();
    const DataCategory *drum = DrumDataCategory::instance();
    DataPackage package;
    QVERIFY(package.load(write(QStringLiteral("copy.cpk"),
                               Header + "SYNTH:4:s4\r\nDRUM:2:d2\r\nSYNTH:0:s0\r\nDRUM:4:d4\r\n")));
    // The index is the position in the file, not the element's number: drum 2 stands on the second
    // line.
    QCOMPARE(package.indexOf(drum, 2), 1);
    // Number 2 exists for drum only, so the synth look-up gives -1.
    QCOMPARE(package.indexOf(synth, 2), -1);
    QVERIFY(package.contains(synth, 0));
    QVERIFY(!package.contains(nullptr, 0));
    QCOMPARE(package.elementsOfCategory(synth).size(), 2);
    // File order is kept, not sorted by number: synth 4 comes first, synth 0 second.
    QCOMPARE(package.elementsOfCategory(synth).at(1).path, QStringLiteral("s0"));

    const QStringList paths = DataPackage::pathsByNumber(package.elements(), currentKeyboardInfo(), drum);
    QCOMPARE(paths.size(), currentKeyboardInfo()->areaCount(drum));
    // Elements are placed by number without filtering by the category passed in, so synth paths
    // appear although drum is given. Synth 4 and drum 4 compete for index 4 and the earlier one in
    // the list wins. Numbers without an element give a null string.
    QCOMPARE(paths.mid(0, 5), (QStringList{QStringLiteral("s0"), QString(), QStringLiteral("d2"), QString(),
                                            QStringLiteral("s4")}));

    DataPackage copy;
    copy.copyFrom(&package);
    QCOMPARE(copy.modelName(), package.modelName());
    QCOMPARE(slotsOf(copy), slotsOf(package));
    package.clear();
    // clear() drops the elements but keeps the model name. The copy holds its own list and still
    // has all four.
    QVERIFY(package.elements().isEmpty());
    QCOMPARE(package.modelName(), QStringLiteral("QZ-N5"));
    QCOMPARE(copy.elements().size(), 4);
}

QTEST_GUILESS_MAIN(TestDataPackage)
#include "tst_datapackage.moc"
