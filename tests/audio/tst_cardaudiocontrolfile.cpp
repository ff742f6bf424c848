/*
 * Checks how the card's control file is parsed, written, searched and saved, as a run of 32-byte
 * records in which an end record closes the entries. Small helpers build entries and records for
 * the expected values. They rely on the class's own toRecord and emptyRecord, so entryRecord,
 * shortFieldsKeepTheirOffsets and newFileWritesTheEmptyRecord pin the layout with literal bytes.
 * The tests that touch the disk work in a temporary folder of their own.
 */
#include "cardaudiocontrolfile.h"
#include "filesizelimit.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

using kez::dman::file::CardAudioControlFile;
using Entry = CardAudioControlFile::Entry;
using EndMark = CardAudioControlFile::EndMark;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The data name is kept as given, not padded to twelve characters, so a test that compares with an
// entry read back has to pass the blanks itself.
Entry controlFileEntry(const QString &name, const QString &extension, int code, const QString &dataName,
                       quint32 dataSize = 0, qint32 seconds = 0)
{
    Entry e;
    e.name = name;
    e.extension = extension;
    e.samplingRateCode = code;
    e.dataSize = dataSize;
    e.seconds = seconds;
    e.dataName = dataName;
    return e;
}

// An entry that cannot be written gives an empty array, so this helper is for valid entries; tests
// that need a bad record change bytes afterwards.
QByteArray record(const Entry &e)
{
    return e.toRecord();
}

// The empty record with the given state and number bytes.
QByteArray endRecord(quint8 state, quint8 number)
{
    // Bytes 20 and 21 are the only ones in which a valid end record may differ from the empty
    // record.
    QByteArray bytes = CardAudioControlFile::emptyRecord();
    bytes[20] = char(state);
    bytes[21] = char(number);
    return bytes;
}

// The data names are padded to the full twelve characters because reading keeps the blanks;
// otherwise the parsed entries would not compare equal.
const Entry songA = controlFileEntry("_1A2B3C4", "WV7", 2, "SONG        ", 176400, 1);
const Entry songB = controlFileEntry("_00000FF", "WV7", 1, "Take two    ", 4, 0);

// The file's own write bits (the "user" bits tell what this process may do).
constexpr QFile::Permissions AnyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

} // namespace

// The class has no members that hold state, so no test relies on another having run before it.
class TestCardAudioControlFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseAndWrite_data();
    void parseAndWrite();
    void newFileWritesTheEmptyRecord();
    void invalidEntriesAreLeftOut();
    void entryRecord();
    void shortFieldsKeepTheirOffsets();
    void recordLevel();
    void audioIndexLookups();
    void dataNames();
    void files();
    void unsafeNamesNeverBecomePaths_data();
    void unsafeNamesNeverBecomePaths();
    void saveToCard();
    void failedSaveKeepsTheOldFile();
};

// Each row gives the input bytes, the expected result of parse, the entries and end mark held
// afterwards, and the bytes serialise then writes from them.
void TestCardAudioControlFile::parseAndWrite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("written");

    // The object starts with end mark 0/7, so an unchanged mark shows.
    const QByteArray mark7 = endRecord(0, 7);
    QTest::newRow("empty") << QByteArray() << 0 << QList<Entry>{} << 0 << 7 << mark7;
    // 33 is not a multiple of the record size 32, so the parse fails with 3 and changes nothing.
    QTest::newRow("33 bytes") << QByteArray(33, '\0') << 3 << QList<Entry>{} << 0 << 7 << mark7;
    const QByteArray two = record(songA) + record(songB) + endRecord(0, 5);
    QTest::newRow("two entries, end 00 05") << two << 0 << QList<Entry>{songA, songB} << 0 << 5 << two;
    // Reading stops at the first end record, so the entry behind it is ignored. The state FF gives
    // number 0 although the byte was FF, and is still written back as FF FF.
    QTest::newRow("end FF FF first") << endRecord(0xFF, 0xFF) + record(songA) << 0 << QList<Entry>{} << 255 << 0
                                     << endRecord(0xFF, 0xFF);
    // Numbers end at 99. Taken as an entry instead, the record has FF in its code byte, which is
    // outside the codes 0 to 2, so the result is 3.
    QTest::newRow("00 64 is no end record") << endRecord(0, 100) << 3 << QList<Entry>{} << 0 << 7 << mark7;
    QTest::newRow("01 05 is no end record") << endRecord(1, 5) << 3 << QList<Entry>{} << 0 << 7 << mark7;
    QByteArray code3 = record(songB);
    // Byte 11 holds the sampling rate code, and 3 is the first value past the valid ones. The end
    // record behind it is not reached, so the mark stays 0/7.
    code3[11] = 3;
    QTest::newRow("code 3 keeps the entries before it")
        << record(songA) + code3 + endRecord(0, 1) << 3 << QList<Entry>{songA} << 0 << 7 << record(songA) + mark7;
    // What follows the end record is lost on writing: 96 bytes are read and 64 written.
    QTest::newRow("after the end record")
        << record(songA) + endRecord(0, 2) + record(songB) << 0 << QList<Entry>{songA} << 0 << 2
        << record(songA) + endRecord(0, 2);
    // A missing end record is no error; writing adds one from the object's own mark, so 32 bytes
    // become 64.
    QTest::newRow("no end record") << record(songB) << 0 << QList<Entry>{songB} << 0 << 7 << record(songB) + mark7;
    // The name's trailing blank fills the eighth byte and must survive the round trip; 99 is the
    // highest number an end record can carry.
    const Entry recording = controlFileEntry("REC0001 ", "WAV", 0, "Recording 1 ", 88200, 1);
    QTest::newRow("recording") << record(recording) + endRecord(0, 99) << 0 << QList<Entry>{recording} << 0 << 99
                               << record(recording) + endRecord(0, 99);
}

void TestCardAudioControlFile::parseAndWrite()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QList<Entry>, entries);
    QFETCH(int, state);
    QFETCH(int, number);
    QFETCH(QByteArray, written);

    CardAudioControlFile file;
    file.setEndMark(EndMark(0, 7));
    QCOMPARE(file.parse(bytes), result);
    QCOMPARE(file.entries(), entries);
    QCOMPARE(file.endMark().state, state);
    QCOMPARE(file.endMark().number, number);
    // Old content shows that serialise replaces the array instead of appending to it.
    QByteArray out("stale");
    // This runs after a failed parse too: the entries read before the error must still be
    // writable.
    QCOMPARE(file.serialise(out), 0);
    QCOMPARE(out.toHex(' '), written.toHex(' '));
}

void TestCardAudioControlFile::newFileWritesTheEmptyRecord()
{
    CardAudioControlFile file;
    QVERIFY(file.entries().isEmpty());
    QCOMPARE(file.endMark().state, 255);
    QByteArray out;
    file.serialise(out);
    QCOMPARE(out, CardAudioControlFile::emptyRecord());
    // The literal layout is twelve bytes FF, eight bytes 00 and twelve bytes FF.
    QCOMPARE(out.toHex(), QByteArray("ffffffffffffffffffffffff0000000000000000ffffffffffffffffffffffff"));

    // An entry and a changed mark are put in first, so that initialise has to clear both.
    file.appendEntry(songA);
    file.setEndMark(EndMark(0, 3));
    file.initialise();
    file.serialise(out);
    QCOMPARE(out, CardAudioControlFile::emptyRecord());
}

void TestCardAudioControlFile::invalidEntriesAreLeftOut()
{
    CardAudioControlFile file;
    file.appendEntry(songA);
    // The data name has thirteen characters, one more than its field holds.
    file.appendEntry(controlFileEntry("_0000001", "WV7", 2, "ABCDEFGHIJKLM"));
    file.appendEntry(songB);
    QVERIFY(!file.validate());
    QByteArray out;
    // Writing succeeds although validate fails: the bad entry between the two songs is skipped,
    // leaving two entries and the end record.
    QCOMPARE(file.serialise(out), 0);
    QCOMPARE(out, record(songA) + record(songB) + CardAudioControlFile::emptyRecord());
}

void TestCardAudioControlFile::entryRecord()
{
    // Numbers are little-endian: 176400 is 0x0002B110 and so becomes 10 B1 02 00, and the one
    // second becomes 01 00 00 00.
    const QByteArray expected = hex("5F 31 41 32 42 33 43 34 57 56 37 02 10 B1 02 00 01 00 00 00 53 4F 4E 47"
                                    "20 20 20 20 20 20 20 20");
    const Entry song = controlFileEntry("_1A2B3C4", "WV7", 2, "SONG", 176400, 1);
    QCOMPARE(song.toRecord().toHex(' '), expected.toHex(' '));
    Entry read;
    QVERIFY(read.fromRecord(expected));
    // The entry read back differs from the one written: SONG returns with the eight blanks that
    // filled its field.
    QCOMPARE(read, controlFileEntry("_1A2B3C4", "WV7", 2, "SONG        ", 176400, 1));
}

void TestCardAudioControlFile::shortFieldsKeepTheirOffsets()
{
    // Each byte of the two numbers is different, so a swapped order or a shifted offset would
    // show.
    const QByteArray bytes = controlFileEntry("AB", "W", 1, "Short", 0x01020304, 0x0A0B0C0D).toRecord();
    QCOMPARE(bytes.size(), 32);
    // Name and extension are filled with NUL, the data name with blanks. That is why reading gives
    // back AB and W without any filling.
    QCOMPARE(bytes.mid(0, 8), QByteArray("AB\0\0\0\0\0\0", 8));
    QCOMPARE(bytes.mid(8, 3), QByteArray("W\0\0", 3));
    QCOMPARE(bytes.at(11), '\x01');
    QCOMPARE(bytes.mid(12, 4), hex("04030201"));
    QCOMPARE(bytes.mid(16, 4), hex("0D0C0B0A"));
    QCOMPARE(bytes.mid(20), QByteArray("Short       "));
    Entry read;
    QVERIFY(read.fromRecord(bytes));
    QCOMPARE(read.name, QStringLiteral("AB"));
    QCOMPARE(read.extension, QStringLiteral("W"));
    QCOMPARE(read.dataSize, 0x01020304u);
    QCOMPARE(read.seconds, 0x0A0B0C0D);
}

void TestCardAudioControlFile::recordLevel()
{
    Entry e = songA;
    // A record one byte short is refused, and the entry keeps its former values.
    QVERIFY(!e.fromRecord(QByteArray(31, 'x')));
    QCOMPARE(e, songA);
    // Each of these breaks one limit by one step: eight characters for the name, three for the
    // extension, 2 for the code. The result is an empty array, not a cut record.
    QVERIFY(controlFileEntry("NINECHARS", "WV7", 2, "").toRecord().isEmpty());
    QVERIFY(controlFileEntry("A", "WAVE", 2, "").toRecord().isEmpty());
    QVERIFY(controlFileEntry("A", "WV7", 3, "").toRecord().isEmpty());

    // Latin-1 as single bytes, anything else as "?"; read back up to the first NUL.
    const QByteArray latin = controlFileEntry(QString::fromUtf8("\u00e9t\u00e9"), "WV7", 1, QString::fromUtf8("Caf\u00e9 \u266b"))
                                 .toRecord();
    QCOMPARE(latin.mid(0, 3), hex("E974E9"));
    QCOMPARE(latin.mid(20, 6), QByteArray("Caf\xE9 ?"));
    QVERIFY(e.fromRecord(latin));
    QCOMPARE(e.name, QString::fromUtf8("\u00e9t\u00e9"));
    QCOMPARE(e.dataName, QString::fromUtf8("Caf\u00e9 ?      "));
    QByteArray whole = latin;
    // Eight characters leave no NUL in the field, so reading must stop at its end and not run on
    // into the extension.
    whole.replace(0, 8, "ABCDEFGH");
    // The code byte is read as unsigned, giving 255 and not -1. Reading accepts it; only isValid
    // rejects it.
    whole[11] = char(0xFF);
    QVERIFY(e.fromRecord(whole));
    QCOMPARE(e.name, QStringLiteral("ABCDEFGH"));
    QCOMPARE(e.samplingRateCode, 255);
    QVERIFY(!e.isValid());

    // State 0 goes with the numbers 0 to 99, while state FF is accepted with FF and refused with
    // 0.
    QVERIFY(CardAudioControlFile::isEndRecord(endRecord(0, 0)));
    QVERIFY(CardAudioControlFile::isEndRecord(endRecord(0, 99)));
    QVERIFY(CardAudioControlFile::isEndRecord(endRecord(0xFF, 0xFF)));
    QVERIFY(!CardAudioControlFile::isEndRecord(endRecord(0, 100)));
    QVERIFY(!CardAudioControlFile::isEndRecord(endRecord(0xFF, 0)));
    QVERIFY(!CardAudioControlFile::isEndRecord(endRecord(0, 5).left(31)));
    QByteArray other = endRecord(0, 5);
    // Byte 13 lies in the stretch of zeros; a difference there means the record is no end record,
    // even with a valid state and number.
    other[13] = 1;
    QVERIFY(!CardAudioControlFile::isEndRecord(other));

    // The constructor corrects its arguments instead of refusing them: state 7 becomes 255 and
    // number 150 becomes 99.
    QCOMPARE(EndMark(7, 40).state, 255);
    QCOMPARE(EndMark(0, 150).number, 99);
    EndMark mark(0, 1);
    // A refused record leaves the mark as it was, so the number is still 1.
    QVERIFY(!mark.fromRecord(endRecord(0, 100)));
    QCOMPARE(mark.number, 1);
    QVERIFY(mark.fromRecord(endRecord(0, 42)));
    QCOMPARE(mark.toRecord(), endRecord(0, 42));
}

void TestCardAudioControlFile::audioIndexLookups()
{
    const Entry recording = controlFileEntry("REC", "WAV", 0, "Rec");
    CardAudioControlFile file;
    // Audio indexes skip the recordings: with the order recording, songA, recording, songB, audio
    // index 0 is list position 1 and audio index 1 is position 3.
    file.appendEntry(recording);
    file.appendEntry(songA);
    file.appendEntry(recording);
    file.appendEntry(songB);
    QCOMPARE(file.audioEntry(0), std::optional<Entry>(songA));
    QCOMPARE(file.audioEntry(1), std::optional<Entry>(songB));
    QVERIFY(!file.audioEntry(2));
    QVERIFY(!file.audioEntry(-1));
    QCOMPARE(file.entryAt(2), recording);

    const Entry replaced = controlFileEntry("_0000ABC", "WV7", 1, "New");
    file.setAudioEntry(1, replaced);
    // An index past the last audio entry changes nothing. After the next line one audio entry is
    // left, so removing index 3 has no effect either.
    file.setAudioEntry(5, songA);
    file.removeAudioEntry(0);
    file.removeAudioEntry(3);
    QCOMPARE(file.entries(), (QList<Entry>{recording, recording, replaced}));
}

void TestCardAudioControlFile::dataNames()
{
    CardAudioControlFile file;
    file.appendEntry(controlFileEntry("_0000001", "WV7", 2, "SONG        "));
    QVERIFY(file.containsDataName("SONG"));
    // Trailing blanks do not count in the comparison, so padded and unpadded forms of a name
    // match.
    QVERIFY(file.containsDataName("SONG  "));
    QVERIFY(!file.containsDataName("SONG2"));
    QCOMPARE(file.uniqueDataName("Other"), QStringLiteral("Other"));
    // The blanks are cut before the counter is added, and the counter starts at 2 because the
    // existing name counts as the first.
    QCOMPARE(file.uniqueDataName("SONG        "), QStringLiteral("SONG(2)"));
    file.appendEntry(controlFileEntry("_0000002", "WV7", 2, "SONG(2)"));
    QCOMPARE(file.uniqueDataName("SONG        "), QStringLiteral("SONG(3)"));

    // A blank name compares as one blank.
    file.appendEntry(controlFileEntry("_0000003", "WV7", 2, "            "));
    QVERIFY(file.containsDataName(" "));
    QVERIFY(!file.containsDataName(""));

    file.appendEntry(controlFileEntry("_0000004", "WV7", 2, "ABCDEFGHIJKL"));
    // A name may have twelve characters, so the three of "(2)" leave room for nine of the old
    // ones.
    QCOMPARE(file.uniqueDataName("ABCDEFGHIJKL"), QStringLiteral("ABCDEFGHI(2)"));
    // Eight rounds use up the counters 2 to 9, each round seeing the names added before it. The
    // next suffix, "(10)", takes four characters and leaves eight.
    for (int counter = 2; counter < 10; ++counter)
        file.appendEntry(controlFileEntry("_0000005", "WV7", 2, file.uniqueDataName("ABCDEFGHIJKL")));
    QCOMPARE(file.entries().last().dataName, QStringLiteral("ABCDEFGHI(9)"));
    QCOMPARE(file.uniqueDataName("ABCDEFGHIJKL"), QStringLiteral("ABCDEFGH(10)"));
}

void TestCardAudioControlFile::files()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir folder(root.path());
    QVERIFY(folder.mkdir("MUSICDAT"));
    QVERIFY(folder.cd("MUSICDAT"));
    writeBytes(folder.filePath("_000000B.WV7"), "b");
    writeBytes(folder.filePath("REC00001.WAV"), "r");
    writeBytes(root.filePath("x.WV7"), "outside");

    CardAudioControlFile file;
    file.appendEntry(controlFileEntry("_000000A", "WV7", 2, "A")); // file missing
    file.appendEntry(controlFileEntry("_000000B", "WV7", 2, "B"));
    file.appendEntry(controlFileEntry("REC00002", "WAV", 0, "R")); // recording, file missing
    // Joined to the folder, this name would lead to the x.WV7 written above, outside MUSICDAT.
    file.appendEntry(controlFileEntry("../x", "WV7", 1, "Outside"));
    file.appendEntry(controlFileEntry("REC00001", "WAV", 0, "R1"));
    // Only the entry A goes. A recording stays even when its file is missing, and so does an entry
    // whose name gives no path. The indexes below count the remaining four: B, R, Outside, R1.
    file.removeMissingEntries(folder);
    QCOMPARE(file.entries().size(), 4);
    QCOMPARE(file.entryAt(0).dataName, QStringLiteral("B"));
    QCOMPARE(file.entryAt(1).dataName, QStringLiteral("R"));
    QCOMPARE(file.entryAt(2).dataName, QStringLiteral("Outside"));

    QVERIFY(!file.removeFile(folder, 3)); // a recording
    QVERIFY(QFileInfo::exists(folder.filePath("REC00001.WAV")));
    QVERIFY(!file.removeFile(folder, 2)); // leaves the folder
    QCOMPARE(readBytes(root.filePath("x.WV7")), QByteArray("outside"));
    QVERIFY(!file.removeFile(folder, 9));

    const QString b = folder.filePath("_000000B.WV7");
    // A file without write permission must still be removed.
    QVERIFY(QFile::setPermissions(b, QFile::ReadOwner | QFile::ReadGroup));
    QVERIFY(file.removeFile(folder, 0));
    QVERIFY(!QFileInfo::exists(b));
    QCOMPARE(file.entries().size(), 4); // the entry stays
    QVERIFY(!file.removeFile(folder, 0)); // already gone
}

// Name and extension are joined by a dot, so harmless-looking parts can form a special path: "."
// with an empty extension gives "..", and two empty parts give ".".
void TestCardAudioControlFile::unsafeNamesNeverBecomePaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::newRow("parent") << "../x" << "WV7";
    QTest::newRow("backslash") << "..\\x" << "WV7";
    QTest::newRow("slash in extension") << "x" << "/.." ;
    QTest::newRow("dot dot") << "." << "";
    QTest::newRow("dot") << "" << "";
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << "WV7";
}

void TestCardAudioControlFile::unsafeNamesNeverBecomePaths()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QTemporaryDir root;
    QDir folder(root.path());
    QVERIFY(folder.mkdir("MUSICDAT"));
    QVERIFY(folder.cd("MUSICDAT"));
    const Entry unsafe = controlFileEntry(name, extension, 2, "Unsafe");
    QVERIFY(!unsafe.filePath(folder));

    CardAudioControlFile file;
    file.appendEntry(unsafe);
    file.removeMissingEntries(folder);
    // An entry without a path is not treated as one whose file is missing, so it stays in the
    // list.
    QCOMPARE(file.entries().size(), 1);
    QVERIFY(!file.removeFile(folder, 0));
    QVERIFY(QFileInfo(root.path()).isDir());
    QVERIFY(folder.exists());

    // Ordinary names do give a path; with an empty extension the dot remains, as in "AB.".
    QCOMPARE(controlFileEntry("_1A2B3C4", "WV7", 2, "").filePath(folder), folder.absoluteFilePath("_1A2B3C4.WV7"));
    QCOMPARE(controlFileEntry("AB", "", 2, "").filePath(folder), folder.absoluteFilePath("AB."));
}

void TestCardAudioControlFile::saveToCard()
{
    QTemporaryDir root;
    const QString path = root.filePath("VORNEWAV.DIR");
    const QByteArray old = record(songA) + endRecord(0, 5);
    writeBytes(path, old);
    // The old file is read-only, as saveToCard leaves it, so a save has to cope with that and end
    // with no write bits set again.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    CardAudioControlFile file;
    QCOMPARE(file.load(path), 0);
    file.appendEntry(songB);
    QCOMPARE(file.saveToCard(path), 0);
    const QByteArray saved = readBytes(path);
    QCOMPARE(saved, record(songA) + record(songB) + endRecord(0, 5));
    // The end mark 0/5 came from the loaded file and must pass through the save unchanged.
    QCOMPARE(saved.right(32), old.right(32));
    QCOMPARE(QFile::permissions(path) & AnyWrite, QFile::Permissions());
    // The listing includes hidden files, so a work file left behind by the save would show.
    QCOMPARE(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"VORNEWAV.DIR"});

    // A file that cannot be found gives 1, unlike the 3 for bad content.
    QCOMPARE(CardAudioControlFile().load(root.filePath("missing")), 1);
}

void TestCardAudioControlFile::failedSaveKeepsTheOldFile()
{
    QTemporaryDir root;
    const QString path = root.filePath("VORNEWAV.DIR");
    QByteArray old;
    CardAudioControlFile file;
    // Ten entries and the end record make 352 bytes, and the entry added later brings the new
    // content to 384, far above the limit of 64.
    for (int i = 0; i < 10; ++i)
        file.appendEntry(controlFileEntry(QStringLiteral("_000000%1").arg(i), "WV7", 2, QStringLiteral("Song %1").arg(i)));
    file.serialise(old);
    writeBytes(path, old);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    file.appendEntry(songB);
    {
        FileSizeLimit limit(64);
        if (!limit.isActive())
            QSKIP("the file size limit cannot be set here");
        // A failed write gives 2. The checks below expect the old bytes, still read-only, and no
        // other file in the folder.
        QCOMPARE(file.saveToCard(path), 2);
    }
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QFile::permissions(path) & AnyWrite, QFile::Permissions());
    QCOMPARE(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"VORNEWAV.DIR"});
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCardAudioControlFile)
#include "tst_cardaudiocontrolfile.moc"
