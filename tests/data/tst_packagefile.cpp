/*
 * Exercises PackageFile, a zip archive with a text index "package.dat" and one entry per filled
 * slot, from creation through saving, loading and saving again. Slots get their bytes either from
 * a file on disk or from the archive the package was loaded from, and many tests turn on that
 * difference. Results are checked through PackageFile itself, through ZipHandler and ZipReader,
 * and through Python and unzip where they are installed. Test archives with hand-written indexes
 * cover input that save() would not produce. Each test works in its own temporary folder.
 */
#include "filesizelimit.h"
#include "heappeak.h"
#include "packagefile.h"
#include "pythonrunner.h"
#include "testfiles.h"
#include "ziparchives.h"
#include "ziphandler.h"
#include "zipreader.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using kez::dman::etc::ZipHandler;
using kez::dman::file::PackageCategory;
using kez::dman::file::PackageFile;

namespace {

// The first line of the index, line end included. Tests append the remaining lines to it, so it
// must stay the exact text that load() accepts.
const QByteArray Magic = "VORNE KEZ DATAMANAGER PACKAGE FILE\n";

// A fixed seed gives the same bytes on each run. Random bytes hardly compress, so an archive
// holding them stays about as large as its input, which the file size limit in
// failedSavesKeepOldFile() depends on.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

class TestPackageFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void createdPackage();
    void otherToolsReadIt();
    void roundTrip();
    void indexLineOfPcFile();
    void loadsForeignArchive();
    void indexHeader_data();
    void indexHeader();
    void indexLines();
    void carriageReturnsBeforeLineEnds();
    void savingOverOwnFile();
    void failedSavesKeepOldFile();
    void slotEditing();
    void sameSuffixInTwoCategories_data();
    void sameSuffixInTwoCategories();
    void repeatedEntrySavesInBoundedMemory();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Held by pointer so that init() can replace it. Destroying the old QTemporaryDir deletes its
    // folder with all files in it.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestPackageFile::init()
{
    // Qt Test runs init() before every test function and data row, so no test sees files left by
    // another and names such as "p.ZPK" can be reused.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestPackageFile::createdPackage()
{
    // A category asked for with 0 slots is left out altogether, so PATCH appears neither in the
    // keys nor in the index.
    const PackageFile package = PackageFile::create({{"SYNTH", 100}, {"PATCH", 0}}, "QZ-N5   ");
    QCOMPARE(package.categories().keys(), QStringList{"SYNTH"});
    QCOMPARE(package.categories().value("SYNTH").elements.size(), 100);
    QVERIFY(package.isEmpty());
    QVERIFY(package.filePath().isEmpty());
    QVERIFY(package.save(path("p.ZPK")));
    QList<qint64> sizes;
    QCOMPARE(ZipHandler::entrySizes(path("p.ZPK"), {"package.dat", "0.ZSY"}, &sizes), 0);
    // An entry that the archive lacks is reported with size -1 while the call itself still returns
    // 0.
    QCOMPARE(sizes.at(1), -1);
    QByteArray index;
    QCOMPARE(ZipHandler::extractToBytes(path("p.ZPK"), "package.dat", index), 0);
    // An empty slot is written as two empty fields, each led by a colon, so 100 slots give 200
    // colons. The model name keeps its trailing spaces.
    QCOMPARE(index, Magic + "VERSION:1\nMODELNAME:QZ-N5   \nSYNTH" + QByteArray(200, ':') + "\n");
    // The type must be known to the meta-type system under its full name, namespaces included.
    QVERIFY(QMetaType::fromName("kez::dman::file::PackageFile").isValid());
}

void TestPackageFile::otherToolsReadIt()
{
    PackageFile package = PackageFile::create({{"SYNTH", 2}}, "QZ-N5   ");
    // Slot 0 stays empty, so the archive should hold the index and "1.ZSY" but no "0.ZSY".
    writeBytes(path("Lead.ZSY"), randomBytes(560, 1));
    package.setElementFile("SYNTH", 1, path("Lead.ZSY"));
    QVERIFY(package.save(path("p.ZPK")));
    // The sets collapse equal values, so a one-element set shows that all entries agree. testzip()
    // reads every entry, checks its CRC and returns None when none is bad.
    const QString check = runPython(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "i = z.infolist()\n"
        "print([e.filename for e in i], {e.compress_type for e in i}, {e.date_time for e in i},"
        " {len(e.extra) + len(e.comment) for e in i}, len(z.comment), z.testzip())\n",
        {path("p.ZPK")});
    if (check == "skip")
        QSKIP("python3 is not installed");
    // Method 8 is deflate. The time stamp is a constant, with 0 as its day, so it doesn't depend
    // on when the package was saved.
    QCOMPARE(check, QStringLiteral("['package.dat', '1.ZSY'] {8} {(1980, 1, 0, 0, 0, 0)} {0} 0 None"));
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty())
        QSKIP("unzip is not installed");
    QCOMPARE(QProcess::execute(unzip, {"-tqq", path("p.ZPK")}), 0);
}

void TestPackageFile::roundTrip()
{
    const QByteArray synth = randomBytes(560, 2);
    const QByteArray plain = randomBytes(3000, 3);
    // One name has non-ASCII letters and a space, the other has no suffix. Both must survive the
    // way through the index.
    writeBytes(path("Bässe Ü.ZSY"), synth);
    writeBytes(path("Plain"), plain);
    PackageFile package = PackageFile::create({{"SYNTH", 3}, {"PATCH", 2}}, "QZ-N5   ");
    package.setElementFile("SYNTH", 0, path("Bässe Ü.ZSY"));
    package.setElementFile("PATCH", 1, path("Plain"));
    QVERIFY(!package.isEmpty());
    QVERIFY(package.save(path("p.ZPK")));

    PackageFile loaded;
    QVERIFY(loaded.load(path("p.ZPK")));
    QCOMPARE(loaded.modelName(), QStringLiteral("QZ-N5   "));
    // Spaces around the name don't count when models are compared: the stored name ends in three,
    // the argument starts with one.
    QVERIFY(loaded.isModel(" QZ-N5"));
    QVERIFY(!loaded.isModel("QZ-N7"));
    QVERIFY(!loaded.updateElementSizes()); // empty slots have no entry
    // The sizes of the slots that do have an entry are filled in even though updateElementSizes()
    // returned false.
    const auto categories = loaded.categories();
    QCOMPARE(categories.value("SYNTH").elements[0].entryName, QStringLiteral("0.ZSY"));
    QCOMPARE(categories.value("SYNTH").elements[0].size, 560);
    // An entry name is the slot number, a dot and the suffix. Without a suffix the dot remains.
    QCOMPARE(categories.value("PATCH").elements[1].entryName, QStringLiteral("1."));
    QCOMPARE(categories.value("PATCH").elements[1].size, 3000);
    QCOMPARE(loaded.elementName("SYNTH", 0), QStringLiteral("Bässe Ü.ZSY"));
    QCOMPARE(loaded.elementName("PATCH", 1), QStringLiteral("Plain"));
    QByteArray data;
    QCOMPARE(loaded.readElementData("SYNTH", 0, data), 0);
    QCOMPARE(data, synth);
    QCOMPARE(loaded.readElementData("PATCH", 1, data), 0);
    QCOMPARE(data, plain);
    // An empty slot, an unknown category and a slot number past the end (7 of 3) all give 1
    // instead of reading out of range.
    QCOMPARE(loaded.readElementData("SYNTH", 1, data), 1);
    QCOMPARE(data, plain); // untouched
    QCOMPARE(loaded.readElementData("DSP", 0, data), 1);
    QCOMPARE(loaded.readElementData("SYNTH", 7, data), 1);
}

void TestPackageFile::indexLineOfPcFile()
{
    writeBytes(path("Bass.ZSY"), "bass");
    PackageFile package = PackageFile::create({{"SYNTH", 3}}, "QZ-N5   ");
    package.setElementFile("SYNTH", 1, path("Bass.ZSY"));
    // Before saving, the name of a slot filled from disk is the full path. After loading it is the
    // bare file name, as roundTrip() shows.
    QCOMPARE(package.elementName("SYNTH", 1), path("Bass.ZSY"));
    QVERIFY(package.save(path("p.ZPK")));
    QByteArray index;
    QCOMPARE(ZipHandler::extractToBytes(path("p.ZPK"), "package.dat", index), 0);
    // The display name is stored as lower-case hex of its bytes, so 42 61 73 73 2e 5a 53 59 is
    // "Bass.ZSY" and a colon in a name can't split a field. The colons around it are the empty
    // slots 0 and 2.
    QVERIFY(index.endsWith("\nSYNTH:::1.ZSY:426173732e5a5359::\n"));
}

void TestPackageFile::loadsForeignArchive()
{
    // This archive differs from what save() writes in three ways that load() must accept: the
    // index name is in capitals, its lines end in CR LF, and the hex digits are upper case.
    const QString made = runPython(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('PACKAGE.DAT', 'VORNE KEZ DATAMANAGER PACKAGE FILE\\r\\nVERSION:1\\r\\n"
        "MODELNAME:QZ-N5   \\r\\nDSP:0.DS7:' + 'Hall.DS7'.encode().hex().upper() + '\\r\\n')\n"
        "    z.writestr('0.DS7', b'dsp data')\n"
        "print('ok')\n",
        {path("py.ZPK")});
    if (made == "skip")
        QSKIP("python3 is not installed");
    QCOMPARE(made, QStringLiteral("ok"));
    PackageFile package;
    QVERIFY(package.load(path("py.ZPK")));
    // True here, because the only slot has its entry. Compare roundTrip(), where empty slots make
    // it false.
    QVERIFY(package.updateElementSizes());
    QCOMPARE(package.elementName("DSP", 0), QStringLiteral("Hall.DS7"));
    QByteArray data;
    QCOMPARE(package.readElementData("DSP", 0, data), 0);
    QCOMPARE(data, QByteArray("dsp data"));
}

void TestPackageFile::indexHeader_data()
{
    QTest::addColumn<QByteArray>("index");
    // Each row breaks one header rule: the version must be 1, the model name must not be empty,
    // there must be three lines, the first must match exactly, and the version line has just two
    // fields.
    QTest::newRow("version 2") << Magic + "VERSION:2\nMODELNAME:QZ-N7\nDSP:0.DS7:41\n";
    QTest::newRow("empty model name") << Magic + "VERSION:1\nMODELNAME:\nDSP:0.DS7:41\n";
    QTest::newRow("two lines") << Magic + "VERSION:1\n";
    QTest::newRow("other magic") << QByteArray("VORNE KEZ PACKAGE\nVERSION:1\nMODELNAME:QZ-N7\n");
    QTest::newRow("extra field") << Magic + "VERSION:1:0\nMODELNAME:QZ-N7\n";
    QTest::newRow("empty index") << QByteArray();
}

void TestPackageFile::indexHeader()
{
    QFETCH(QByteArray, index);
    // The package starts with known content, so the checks after the refused load can tell an
    // untouched object from one that was partly overwritten.
    PackageFile package = PackageFile::create({{"SYNTH", 2}}, "QZ-N5   ");
    QVERIFY(writeTestArchive(path("bad.ZPK"), {{"package.dat", index}}));
    QVERIFY(!package.load(path("bad.ZPK")));
    // A refused file leaves the package as it was, its file path included.
    QCOMPARE(package.filePath(), QString());
    QCOMPARE(package.modelName(), QStringLiteral("QZ-N5   "));
    QCOMPARE(package.categories().keys(), QStringList{"SYNTH"});
    QVERIFY(!package.load(path("missing.ZPK")));
    QCOMPARE(package.filePath(), QString());
}

void TestPackageFile::indexLines()
{
    // A line is a category name followed by pairs of entry name and hex name, so its field count
    // must be odd. DSP has 4 fields and is dropped, PATCH has 7 and gives (7 - 1) / 2 = 3 slots.
    // The empty line ends the index, so SYNTH is not read.
    const QByteArray index = Magic + "VERSION:1\nMODELNAME:QZ-N7\n"
                             + "DSP:0.DS7:41:1.DS7\n"     // even field count: skipped
                             + "PATCH:::::3.ZPF:4243\n"   // three slots
                             + "\nSYNTH:0.ZSY:41\n";      // after the empty line
    QVERIFY(writeTestArchive(path("p.ZPK"), {{"package.dat", index}}));
    PackageFile package;
    QVERIFY(package.load(path("p.ZPK")));
    QCOMPARE(package.filePath(), path("p.ZPK"));
    QCOMPARE(package.modelName(), QStringLiteral("QZ-N7"));
    QCOMPARE(package.categories().keys(), QStringList{"PATCH"});
    const PackageCategory patch = package.categories().value("PATCH");
    QCOMPARE(patch.elements.size(), 3);
    QCOMPARE(patch.elements[2].entryName, QStringLiteral("3.ZPF"));
    QCOMPARE(patch.elements[2].displayName, QStringLiteral("BC"));
    // The archive has no "3.ZPF". Loading still succeeds, and the size stays at -1.
    QCOMPARE(patch.elements[2].size, -1);
    // Slots read from an index count as in the package even when they are empty, so inPackage
    // alone doesn't mean that there is data.
    QVERIFY(patch.elements[0].inPackage);
}

// Found by fuzzing: lines ending in several CRs gave names that changed on
// every save and load.
void TestPackageFile::carriageReturnsBeforeLineEnds()
{
    const QByteArray index = Magic + "VERSION:1\r\nMODELNAME:QZ-N5\r\r\n"
                             + "SYNTH:0.ZSY:41\r\r\r\n" + "PHRASE\r\r\n";
    QVERIFY(writeTestArchive(path("p.ZPK"), {{"package.dat", index}, {"0.ZSY", "data"}}));
    PackageFile package;
    QVERIFY(package.load(path("p.ZPK")));
    QCOMPARE(package.modelName(), QStringLiteral("QZ-N5"));
    // The keys come out sorted, not in index order. PHRASE has no fields after its name, which
    // makes one field, an odd count, so it is kept as a category without slots.
    QCOMPARE(package.categories().keys(), (QStringList{"PHRASE", "SYNTH"}));
    QCOMPARE(package.categories().value("SYNTH").elements.value(0).displayName, QStringLiteral("A"));
    QVERIFY(package.save(path("saved.ZPK")));
    PackageFile saved;
    QVERIFY(saved.load(path("saved.ZPK")));
    QCOMPARE(saved.modelName(), package.modelName());
    QCOMPARE(saved.categories().keys(), package.categories().keys());
}

void TestPackageFile::savingOverOwnFile()
{
    writeBytes(path("a.ZSY"), randomBytes(560, 4));
    writeBytes(path("b.ZPF"), randomBytes(504, 5));
    PackageFile package = PackageFile::create({{"SYNTH", 2}, {"PATCH", 2}}, "QZ-N5   ");
    package.setElementFile("SYNTH", 0, path("a.ZSY"));
    package.setElementFile("PATCH", 1, path("b.ZPF"));
    QVERIFY(package.save(path("p.ZPK")));
    PackageFile loaded;
    QVERIFY(loaded.load(path("p.ZPK")));
    writeBytes(path("c.ZSY"), randomBytes(560, 6));
    loaded.setElementFile("SYNTH", 1, path("c.ZSY"));
    // Slots "a" and "b" now live only in the package being overwritten. Their entries must be read
    // from it before it is replaced, or their data would be lost.
    QVERIFY(loaded.save(path("p.ZPK")));
    PackageFile again;
    QVERIFY(again.load(path("p.ZPK")));
    QByteArray data;
    QCOMPARE(again.readElementData("SYNTH", 0, data), 0);
    QCOMPARE(data, readBytes(path("a.ZSY")));
    QCOMPARE(again.readElementData("SYNTH", 1, data), 0);
    QCOMPARE(data, readBytes(path("c.ZSY")));
    QCOMPARE(again.readElementData("PATCH", 1, data), 0);
    QCOMPARE(data, readBytes(path("b.ZPF")));
    // The pattern also matches longer names that begin with "p.ZPK", so a working file left beside
    // the package would show up here.
    QCOMPARE(QDir(m_dir->path()).entryList({"p.ZPK*"}, QDir::Files), QStringList{"p.ZPK"});
}

void TestPackageFile::failedSavesKeepOldFile()
{
    writeBytes(path("big.ZSY"), randomBytes(200000, 7));
    PackageFile package = PackageFile::create({{"SYNTH", 2}}, "QZ-N5   ");
    package.setElementFile("SYNTH", 0, path("big.ZSY"));
    QVERIFY(package.save(path("p.ZPK")));
    // Comparing with the whole old file catches any change, even one that leaves the archive
    // readable.
    const QByteArray old = readBytes(path("p.ZPK"));
    PackageFile loaded;
    QVERIFY(loaded.load(path("p.ZPK")));

    // A source file that disappeared after it was put in.
    writeBytes(path("gone.ZSY"), "gone");
    loaded.setElementFile("SYNTH", 1, path("gone.ZSY"));
    QFile::remove(path("gone.ZSY"));
    QVERIFY(!loaded.save(path("p.ZPK")));
    QCOMPARE(readBytes(path("p.ZPK")), old);
    // Only the slot whose source is gone is cleared. Slot 0 gets its data from the package and is
    // left alone.
    loaded.removeMissingSources();
    QCOMPARE(loaded.categories().value("SYNTH").elements[1].sourceFilePath, QString());
    QVERIFY(loaded.categories().value("SYNTH").elements[0].inPackage);

    // The archive cannot be written completely.
    writeBytes(path("more.ZSY"), randomBytes(200000, 8));
    loaded.setElementFile("SYNTH", 1, path("more.ZSY"));
    {
        // The two 200000-byte entries need about 400000 bytes, so writing passes the 250000 limit
        // partway through the second. The block lifts the limit again before later steps write
        // files.
        FileSizeLimit limit(250000);
        QVERIFY(limit.isActive());
        QVERIFY(!loaded.save(path("p.ZPK")));
    }
    QCOMPARE(readBytes(path("p.ZPK")), old);

    // A stored slot whose entry the old package no longer has.
    QVERIFY(writeTestArchive(path("p.ZPK"), {{"package.dat", Magic + "VERSION:1\nMODELNAME:QZ-N5\nSYNTH:0.ZSY:41\n"}}));
    const QByteArray broken = readBytes(path("p.ZPK"));
    PackageFile missing;
    QVERIFY(missing.load(path("p.ZPK")));
    QVERIFY(!missing.save(path("p.ZPK")));
    QCOMPARE(readBytes(path("p.ZPK")), broken);

    // A folder that cannot be written.
    QVERIFY(!package.save(path("none/p.ZPK")));
    QVERIFY(QDir(m_dir->path()).mkdir("ro"));
    QVERIFY(package.save(path("ro/p.ZPK")));
    const QByteArray readOnlyOld = readBytes(path("ro/p.ZPK"));
    QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root may write to a read-only folder, so the failure can't be provoked when the test runs as
    // root.
    if (::geteuid() != 0) {
        package.setElementFile("SYNTH", 1, path("big.ZSY"));
        QVERIFY(!package.save(path("ro/p.ZPK")));
        QCOMPARE(readBytes(path("ro/p.ZPK")), readOnlyOld);
    }
    // Without write permission the temporary folder could not delete the file inside "ro" when it
    // is removed.
    QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(QDir(m_dir->path()).entryList({"p.ZPK*"}, QDir::Files), QStringList{"p.ZPK"});
}

void TestPackageFile::slotEditing()
{
    writeBytes(path("x.ZDR"), "drum");
    PackageFile package = PackageFile::create({{"DRUM", 2}}, "QZ-N5   ");
    package.setElementFile("DRUM", 4, path("x.ZDR"));
    // Setting slot 4 of a two-slot category makes it grow to 5 slots, the ones between staying
    // empty.
    QCOMPARE(package.categories().value("DRUM").elements.size(), 5);
    QCOMPARE(package.categories().value("DRUM").elements[4].size, 4);
    package.setElementFile("DRUM", 4, path("none.ZDR"));
    // A file that doesn't exist empties the slot: the earlier size of 4 becomes -1, and with no
    // other slot filled the whole package is empty again.
    QCOMPARE(package.categories().value("DRUM").elements[4].size, -1);
    QVERIFY(package.isEmpty());
    package.setElementFile("ARPEGGIO", 2, path("none.ZAR"));
    // A missing file doesn't create the category, while an existing one creates it with just
    // enough slots, 3 for slot 2.
    QVERIFY(!package.findCategory("ARPEGGIO"));
    package.setElementFile("ARPEGGIO", 2, path("x.ZDR"));
    QCOMPARE(package.findCategory("ARPEGGIO")->elements.size(), 3);
    // Copies behave as separate values. findCategory() gives access to the package's own data, so
    // clearing the slots through it must not reach the copy.
    const PackageFile copy = package;
    package.findCategory("ARPEGGIO")->elements.clear();
    QCOMPARE(copy.categories().value("ARPEGGIO").elements.size(), 3);
    QVERIFY(QVariant::fromValue(copy).value<PackageFile>().findCategory("ARPEGGIO"));
}

void TestPackageFile::sameSuffixInTwoCategories_data()
{
    QTest::addColumn<QString>("melodyFile");
    QTest::addColumn<QString>("melodyEntry");
    QTest::newRow("same suffix") << "m.ZSY" << "0.ZSY";
    // "0.zsy" and "0.ZSY" also count as the same name, so a name check that minds upper and lower
    // case would miss this clash.
    QTest::newRow("suffix in other case") << "m.zsy" << "0.zsy";
}

// Entry names hold the slot but not the category, so two categories' slot 0
// with one suffix would share a name and one slot would get the other's data.
void TestPackageFile::sameSuffixInTwoCategories()
{
    QFETCH(QString, melodyFile);
    QFETCH(QString, melodyEntry);
    const QByteArray synth = randomBytes(560, 11);
    const QByteArray melody = randomBytes(176, 12);
    writeBytes(path("s.ZSY"), synth);
    writeBytes(path(melodyFile), melody);
    PackageFile package = PackageFile::create({{"SYNTH", 2}, {"MELODY", 2}}, "QZ-N5   ");
    package.setElementFile("SYNTH", 0, path("s.ZSY"));
    package.setElementFile("MELODY", 0, path(melodyFile));
    QVERIFY(package.save(path("p.ZPK")));

    PackageFile loaded;
    QVERIFY(loaded.load(path("p.ZPK")));
    QCOMPARE(loaded.categories().value("MELODY").elements[0].entryName, melodyEntry); // the format's name
    // MELODY keeps the plain name, so SYNTH gets "_2" after the slot number, before the suffix.
    QCOMPARE(loaded.categories().value("SYNTH").elements[0].entryName, QStringLiteral("0_2.ZSY"));
    // Saved again from the package itself, each slot keeps its own bytes.
    QVERIFY(loaded.save(path("again.ZPK")));
    PackageFile again;
    QVERIFY(again.load(path("again.ZPK")));
    // The first package reads from the first archive, the other from the one made out of it, so a
    // mix-up in either save is found.
    for (const PackageFile *each : {&loaded, &again}) {
        QByteArray data;
        QCOMPARE(each->readElementData("SYNTH", 0, data), 0);
        QCOMPARE(data, synth);
        QCOMPARE(each->readElementData("MELODY", 0, data), 0);
        QCOMPARE(data, melody);
    }
}

// A small package whose index names one large entry for many slots.
void TestPackageFile::repeatedEntrySavesInBoundedMemory()
{
    // Forty slots of 4 MiB stand for 160 MiB of data. Holding all of it at once would go far
    // beyond the limit checked below.
    constexpr int Slots = 40;
    constexpr int EntrySize = 4 << 20;
    QByteArray entry(EntrySize, '\0');
    // The low byte of i * 7 repeats every 256 bytes and the shifted part changes every 512, so the
    // entry compresses well without being constant.
    for (int i = 0; i < EntrySize; ++i)
        entry[i] = char((i * 7) ^ (i >> 9));
    QByteArray index = Magic + "VERSION:1\nMODELNAME:QZ-N5\nSYNTH";
    for (int i = 0; i < Slots; ++i)
        index += ":0.ZSY:41";
    QVERIFY(writeTestArchive(path("many.ZPK"), {{"package.dat", index + "\n"}, {"0.ZSY", entry}}));
    PackageFile package;
    QVERIFY(package.load(path("many.ZPK")));

    bool saved = false;
    qint64 peak = 0;
    {
        // The block ends the measurement right after save(), so the loading and comparing below
        // don't add to the peak.
        const HeapPeak heap;
        saved = package.save(path("copy.ZPK"));
        peak = heap.peak();
    }
    QVERIFY(saved);
    // The limit is three entries, 12 MiB, whatever the number of slots. One entry at a time fits
    // into it, keeping all forty does not.
    if (HeapPeak::available())
        QVERIFY2(peak < 3 * qint64(EntrySize), qPrintable(QString::number(peak)));
    else
        qInfo("heap use is measured under AddressSanitizer only");

    PackageFile copy;
    QVERIFY(copy.load(path("copy.ZPK")));
    QVERIFY(copy.updateElementSizes());
    kez::dman::etc::ZipReader archive(path("copy.ZPK"));
    // The shared entry is written once per slot, as names are made from slot numbers: 40 entries
    // plus the index.
    QCOMPARE(archive.entryCount(), Slots + 1);
    for (int i = 0; i < Slots; ++i) {
        QByteArray data;
        // This overload reads through an archive that is already open, so one reader serves all
        // forty slots.
        QCOMPARE(copy.readElementData("SYNTH", i, data, archive), 0);
        QVERIFY(data == entry);
    }
}

QTEST_GUILESS_MAIN(TestPackageFile)
#include "tst_packagefile.moc"
