/*
 * Checks how PsListFile loads, saves and pads lists of names, by writing raw bytes to a temporary
 * folder and comparing what the class makes of them. A list that holds comments or group headings
 * counts as structured; its names can be read, but saving it leaves the disk untouched, while a
 * plain list is written as one LF-ended line per name. Failures are expected as thrown
 * QFile::FileError values, with the previous content still in place. The tests share only the
 * folder held in m_dir, which init() renews before each test function and data row.
 */
#include "filesizelimit.h"
#include "pslistfile.h"
#include "pstextlines.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using kez::ted::data::PsListFile;
using kez::ted::data::readTextLines;
using kez::ted::data::writeTextLines;

namespace {

// Flattens each group to "position:heading" so that a failed QCOMPARE prints readable text. The
// position is the number of names before the heading: in "a, $group Piano, b" it is 1. The heading
// is inserted last, so a percent sign in it is not taken for a placeholder.
QStringList groupTexts(const PsListFile &list)
{
    QStringList texts;
    for (const PsListFile::Group &group : list.groups())
        texts << QStringLiteral("%1:%2").arg(group.first).arg(group.second);
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The column names and types declared there must match the QFETCH calls.
class TestPsListFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void load_data();
    void load();
    void loadDamagedInput();
    void encodingIsKeptOnSave_data();
    void encodingIsKeptOnSave();
    void loadMissingFileKeepsContent();
    void saveWritesOneLinePerName();
    void saveOfStructuredListWritesNothing();
    void saveCreatesFolders();
    void saveToImpossiblePathThrows_data();
    void saveToImpossiblePathThrows();
    void failedWriteKeepsOldFile();
    void padWithNA_data();
    void padWithNA();
    void setLinesKeepsStructure();

private:
    // Needs init() to have run, since m_dir is null until then.
    QString filePath(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPsListFile::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which deletes its files, so no
    // row sees what an earlier one wrote.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPsListFile::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("structured");
    QTest::addColumn<QStringList>("groups");

    // A comment takes no place among the names, yet it alone makes the list structured, even with
    // no groups.
    QTest::newRow("comment") << QByteArray("first\n# note\nthird\n")
                             << QStringList{"first", "third"} << true << QStringList();
    QTest::newRow("group heading is trimmed")
        << QByteArray("a\n$group  Piano  \nb\nc\n") << QStringList{"a", "b", "c"} << true
        << QStringList{"1:Piano"};
    // A heading may come after the last name; its position then equals the number of names, here
    // 1.
    QTest::newRow("groups at start and end")
        << QByteArray("$group One\na\n$group Two\n") << QStringList{"a"} << true
        << QStringList{"0:One", "1:Two"};
    // Near misses stay names: a heading without text, a mark after a blank, other letter case, and
    // a mark inside a name. None of them makes the list structured.
    QTest::newRow("marks that are names")
        << QByteArray("$group\n #x\n$Group y\na#b\n")
        << QStringList{"$group", " #x", "$Group y", "a#b"} << false << QStringList();
    QTest::newRow("empty middle line") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"}
                                       << false << QStringList();
    QTest::newRow("names keep their blanks") << QByteArray("  a  \n") << QStringList{"  a  "}
                                             << false << QStringList();
    QTest::newRow("no final line end") << QByteArray("a\nb") << QStringList{"a", "b"} << false
                                       << QStringList();
    // The CR belongs to the line end and not to the name, so the middle line is empty and not a
    // lone CR.
    QTest::newRow("CR LF") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"} << false
                           << QStringList();
    QTest::newRow("empty file") << QByteArray() << QStringList() << false << QStringList();
    QTest::newRow("non-ASCII name") << QByteArray("Fl\xc3\xbcgel \xe2\x99\xaf\n")
                                    << QStringList{QStringLiteral(u"Flügel ♯")} << false
                                    << QStringList();
}

void TestPsListFile::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(bool, structured);
    QFETCH(QStringList, groups);

    const QString path = filePath(QStringLiteral("in.lst"));
    writeBytes(path, bytes);
    // Starts with a name so that a load which appended instead of replacing would show, also for
    // the empty file.
    PsListFile list(QStringList{"old"});
    list.load(path);
    QCOMPARE(list.lines(), lines);
    QCOMPARE(list.isStructured(), structured);
    QCOMPARE(groupTexts(list), groups);

    // Saving a structured list writes no file, so there would be no copy to read back.
    if (structured)
        return;
    // What was read is written back byte for byte, LF-terminated.
    const QString copy = filePath(QStringLiteral("sub/out.lst"));
    list.save(copy);
    PsListFile reread;
    reread.load(copy);
    QCOMPARE(reread.lines(), lines);
    QByteArray expected;
    for (const QString &line : lines)
        expected += line.toUtf8() + '\n';
    QCOMPARE(readBytes(copy), expected);
}

void TestPsListFile::loadDamagedInput()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i); // holds NUL, LF, CR and invalid UTF-8
    bytes += '\n';
    // One very long line shows that length neither splits nor cuts a name.
    bytes += QByteArray(4 * 1024 * 1024, 'x');
    bytes += "\n\xff\xfe\xc3\n";
    const QString path = filePath(QStringLiteral("damaged.lst"));
    writeBytes(path, bytes);

    PsListFile list;
    list.load(path);
    // LF alone separates lines here: bytes 0 to 9, bytes 11 to 255, the long run, and the three
    // final bytes. The CR at 13 is followed by 14, so it ends no line.
    QCOMPARE(list.lines().size(), 4);
    QCOMPARE(list.lines().at(2).size(), 4 * 1024 * 1024);
}

void TestPsListFile::encodingIsKeptOnSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // A lone 0xFC or 0xE9 is not valid UTF-8, which is what makes this row fall back to Latin-1.
    QTest::newRow("Latin-1") << QByteArray("Fl\xfcgel\nCaf\xe9 1\n")
                             << QStringList{QStringLiteral(u"Flügel"), QStringLiteral(u"Café 1")};
    QTest::newRow("UTF-8") << QByteArray("Fl\xc3\xbcgel \xe2\x99\xaf\n")
                           << QStringList{QStringLiteral(u"Flügel ♯")};
}

// A list that is no valid UTF-8 is read as Latin-1 and written back in it, so
// that its names never turn into replacement characters.
void TestPsListFile::encodingIsKeptOnSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    const QString path = filePath(QStringLiteral("names.lst"));
    writeBytes(path, bytes);
    PsListFile list;
    list.load(path);
    QCOMPARE(list.lines(), lines);
    const QString copy = filePath(QStringLiteral("copy.lst"));
    list.save(copy);
    QCOMPARE(readBytes(copy), bytes);

    // A name Latin-1 cannot hold makes the whole list UTF-8: nothing is lost.
    QVERIFY(writeTextLines(copy, lines + QStringList{QStringLiteral(u"♯")}, QStringConverter::Latin1));
    // The reader gets only the path and the output list, so it has to tell from the bytes that the
    // file is now UTF-8.
    QStringList reread;
    QVERIFY(readTextLines(copy, &reread));
    QCOMPARE(reread, lines + QStringList{QStringLiteral(u"♯")});
}

void TestPsListFile::loadMissingFileKeepsContent()
{
    // The list is filled with names, a comment and a group first, so that a failed load which
    // cleared any part of its state would be noticed.
    PsListFile list;
    const QString structuredPath = filePath(QStringLiteral("s.lst"));
    writeBytes(structuredPath, "#c\n$group G\na\n");
    list.load(structuredPath);

    for (const QString &path : {filePath(QStringLiteral("missing.lst")), QString()}) {
        try {
            list.load(path);
            QFAIL("load of a missing file did not throw");
        } catch (QFile::FileError error) {
            QCOMPARE(error, QFile::ReadError);
        }
        QCOMPARE(list.lines(), QStringList{"a"});
        QVERIFY(list.isStructured());
        QCOMPARE(groupTexts(list), QStringList{"0:G"});
    }
}

void TestPsListFile::saveWritesOneLinePerName()
{
    const QString path = filePath(QStringLiteral("out.lst"));
    // The old content is longer than the new, so leftover bytes at the end would show up.
    writeBytes(path, "a much longer earlier content\n");
    PsListFile(QStringList{"one", "", "/NA"}).save(path);
    QCOMPARE(readBytes(path), QByteArray("one\n\n/NA\n"));

    // An empty list gives an empty file, not a single LF, which would read back as one empty name.
    PsListFile().save(path);
    QCOMPARE(readBytes(path), QByteArray());
}

void TestPsListFile::saveOfStructuredListWritesNothing()
{
    const QString path = filePath(QStringLiteral("hand-made.lst"));
    // Rewriting from the names alone would lose the comment, the heading and the CR LF ends.
    const QByteArray bytes("# keep me\r\n$group A\r\nname\r\n");
    writeBytes(path, bytes);
    const QDateTime modified = QFileInfo(path).lastModified();

    PsListFile list;
    list.load(path);
    QVERIFY(list.isStructured());
    list.save(path);
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(QFileInfo(path).lastModified(), modified);

    // The refusal has to come before any folder is created, so neither the file nor "new" may
    // appear.
    const QString other = filePath(QStringLiteral("new/other.lst"));
    list.save(other);
    QVERIFY(!QFileInfo::exists(other));
    QVERIFY(!QFileInfo::exists(filePath(QStringLiteral("new"))));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"hand-made.lst"});
}

void TestPsListFile::saveCreatesFolders()
{
    const QString path = filePath(QStringLiteral("a/b/c/list.lst"));
    PsListFile(QStringList{"x", "y"}).save(path);
    QCOMPARE(readBytes(path), QByteArray("x\ny\n"));
}

void TestPsListFile::saveToImpossiblePathThrows_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("folder is a file") << QStringLiteral("plain/list.lst");
    QTest::newRow("target is a folder") << QStringLiteral("folder");
    QTest::newRow("empty path") << QString();
}

void TestPsListFile::saveToImpossiblePathThrows()
{
    QFETCH(QString, target);
    writeBytes(filePath(QStringLiteral("plain")), "plain bytes\n");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));

    // An empty target stays empty, because filePath() would turn it into the temporary folder's
    // own path and repeat the folder case.
    const QString path = target.isEmpty() ? QString() : filePath(target);
    try {
        PsListFile(QStringList{"a"}).save(path);
        QFAIL("save did not throw");
    } catch (QFile::FileError error) {
        QCOMPARE(error, QFile::WriteError);
    }
    QCOMPARE(readBytes(filePath(QStringLiteral("plain"))), QByteArray("plain bytes\n"));
    QVERIFY(QFileInfo(filePath(QStringLiteral("folder"))).isDir());
}

void TestPsListFile::failedWriteKeepsOldFile()
{
    const QString path = filePath(QStringLiteral("names.lst"));
    const QByteArray old("old name\n");
    writeBytes(path, old);
    // Each name is 27 characters plus LF, so the list needs 200 * 28 = 5600 bytes, far more than
    // the limit of 64 allows.
    const QStringList names(200, QStringLiteral("A name that takes some room"));

    // The outcome is only recorded inside the block; the checks follow once limit has been
    // destroyed at its end.
    bool thrown = false;
    {
        const FileSizeLimit limit(64);
        if (!limit.isActive())
            QSKIP("the file size limit cannot be set here");
        try {
            PsListFile(names).save(path);
        } catch (QFile::FileError error) {
            thrown = error == QFile::WriteError;
        }
    }
    QVERIFY(thrown);
    QCOMPARE(readBytes(path), old);
    // A partly written helper file left beside the list would appear as a second entry.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"names.lst"});
}

void TestPsListFile::padWithNA_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("padded");
    QTest::newRow("3 to 5") << QStringList{"a", "b", "c"} << 5
                            << QStringList{"a", "b", "c", "/NA", "/NA"};
    QTest::newRow("5 to 5") << QStringList{"a", "b", "c", "d", "e"} << 5
                            << QStringList{"a", "b", "c", "d", "e"};
    // The count is a minimum: three names with a count of 2 stay three, as cutting would lose
    // names.
    QTest::newRow("longer keeps all") << QStringList{"a", "b", "c"} << 2
                                      << QStringList{"a", "b", "c"};
    QTest::newRow("empty to 2") << QStringList() << 2 << QStringList{"/NA", "/NA"};
}

void TestPsListFile::padWithNA()
{
    QFETCH(QStringList, lines);
    QFETCH(int, count);
    QFETCH(QStringList, padded);
    PsListFile::padWithNA(&lines, count);
    QCOMPARE(lines, padded);
}

void TestPsListFile::setLinesKeepsStructure()
{
    const QString path = filePath(QStringLiteral("g.lst"));
    writeBytes(path, "$group G\na\n");
    PsListFile list;
    list.load(path);
    QStringList lines = list.lines();
    PsListFile::padWithNA(&lines, 3);
    // Replaces one name by three while the group stays at position 0 and the list stays
    // structured, so padding does not make it writable by save().
    list.setLines(lines);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE(list.lines(), (QStringList{"a", "/NA", "/NA"}));
    QVERIFY(list.isStructured());
    QCOMPARE(groupTexts(list), QStringList{"0:G"});
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPsListFile)
#include "tst_pslistfile.moc"
