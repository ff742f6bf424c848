/*
 * Checks ZipHandler on small archives, some of them altered byte by byte after writing. The
 * expected codes are 0 for success, 2 when the archive or entry is missing or unreadable, and 3
 * when the output cannot or must not be written. Failure tests start with a filled buffer or
 * target file and check that it is unchanged. init() supplies a fresh folder with a.zip; tests
 * that need another archive build it themselves.
 */
#include "testfiles.h"
#include "ziparchives.h"
#include "ziphandler.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using kez::dman::etc::ZipHandler;

namespace {

// Sets the 32-bit field at `offset` after every occurrence of `signature`.
QByteArray patched(QByteArray bytes, const QByteArray &signature, int offset, quint32 value)
{
    // The search resumes one byte after each match. The four bytes at the offset must lie inside
    // the array for each match found.
    for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
        // ZIP fields are little-endian, so the lowest byte goes first: 0x7FFFFFF0 is written as F0
        // FF FF 7F.
        for (int i = 0; i < 4; ++i)
            bytes[at + offset + i] = char((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

} // namespace

class TestZipHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void extractsAnyLetterCase();
    void missingArchiveOrEntry();
    void damagedEntry();
    void oversizedEntry();
    void targetInMissingFolder();
    void emptyEntry();
    void extractAllKeepsInsideFolder_data();
    void extractAllKeepsInsideFolder();
    void extractAll();
    void entrySizes();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Owns the folder; replacing it in init() deletes the files of the previous test.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestZipHandler::init()
{
    m_dir.reset(new QTemporaryDir);
    // The sizes 5 and 5000 are relied on by entrySizes(), and the exact names by extractAll().
    QVERIFY(writeTestArchive(path("a.zip"), {{"package.dat", "index"}, {"0.ZSY", QByteArray(5000, 's')}}));
}

void TestZipHandler::extractsAnyLetterCase()
{
    QByteArray data;
    // The entry is stored as package.dat, so this succeeds only if letter case is ignored.
    QCOMPARE(ZipHandler::extractToBytes(path("a.zip"), "PACKAGE.DAT", data), 0);
    QCOMPARE(data, QByteArray("index"));
    QCOMPARE(ZipHandler::extractToFile(path("a.zip"), "0.zsy", path("out")), 0);
    QCOMPARE(readBytes(path("out")), QByteArray(5000, 's'));
}

void TestZipHandler::missingArchiveOrEntry()
{
    // The old content would reveal a call that clears or partly fills the buffer before it fails.
    QByteArray data("before");
    QCOMPARE(ZipHandler::extractToBytes(path("none.zip"), "package.dat", data), 2);
    QCOMPARE(ZipHandler::extractToBytes(path("a.zip"), "1.ZSY", data), 2);
    QCOMPARE(data, QByteArray("before"));
    writeBytes(path("target"), "old");
    QCOMPARE(ZipHandler::extractToFile(path("a.zip"), "1.ZSY", path("target")), 2);
    QCOMPARE(ZipHandler::extractToFile(path("none.zip"), "0.ZSY", path("target")), 2);
    QCOMPARE(readBytes(path("target")), QByteArray("old"));
    QCOMPARE(ZipHandler::extractAll(path("none.zip"), QDir(m_dir->path())), 2);
    // A file that exists but is no archive gives the same code as a missing one.
    writeBytes(path("text.zip"), "not an archive");
    QCOMPARE(ZipHandler::extractToBytes(path("text.zip"), "package.dat", data), 2);
}

void TestZipHandler::damagedEntry()
{
    // The last argument leaves the entry's text readable in the archive, so that the search below
    // can find and alter it.
    QVERIFY(writeTestArchive(path("s.zip"), {{"e", "abcdefghijklmnop"}}, true));
    QByteArray bytes = readBytes(path("s.zip"));
    const qsizetype at = bytes.indexOf("abcdefghijklmnop");
    QVERIFY(at > 0);
    // Turns the d into X without changing any length. Only the stored checksum can reveal the
    // damage.
    bytes[at + 3] = 'X';
    writeBytes(path("s.zip"), bytes);
    QByteArray data("before");
    QCOMPARE(ZipHandler::extractToBytes(path("s.zip"), "e", data), 2);
    QCOMPARE(data, QByteArray("before"));
    writeBytes(path("target"), "old");
    // The old target has to survive, so it may not be overwritten until the entry has been read
    // and verified.
    QCOMPARE(ZipHandler::extractToFile(path("s.zip"), "e", path("target")), 2);
    QCOMPARE(readBytes(path("target")), QByteArray("old"));
}

void TestZipHandler::oversizedEntry()
{
    QVERIFY(writeTestArchive(path("big.zip"), {{"e", "abcdefgh"}}, true));
    QByteArray bytes = readBytes(path("big.zip"));
    // Declare 2 GB uncompressed in the local and the central header.
    bytes = patched(bytes, QByteArray("PK\x03\x04", 4), 22, 0x7FFFFFF0u);
    // The uncompressed size sits two bytes further on in the central header than in the local one,
    // 24 instead of 22. Both are changed so that the headers agree.
    bytes = patched(bytes, QByteArray("PK\x01\x02", 4), 24, 0x7FFFFFF0u);
    writeBytes(path("big.zip"), bytes);
    QByteArray data("before");
    QCOMPARE(ZipHandler::extractToBytes(path("big.zip"), "e", data), 2);
    QCOMPARE(data, QByteArray("before"));
    // Under the cap the declared size is read in a loop and found short.
    QCOMPARE(ZipHandler::extractToBytes(path("big.zip"), "e", data, qint64(1) << 32), 2);

    // An entry that really inflates past the cap is refused, not read.
    QVERIFY(writeTestArchive(path("zeros.zip"), {{"e", QByteArray(5000, '\0')}}));
    // The cap applies to unpacked bytes: 5000 exceeds 4096, so the entry is refused and the buffer
    // keeps its content.
    QCOMPARE(ZipHandler::extractToBytes(path("zeros.zip"), "e", data, 4096), 2);
    QCOMPARE(data, QByteArray("before"));
    // The cap is inclusive; an entry of exactly 5000 bytes passes a cap of 5000.
    QCOMPARE(ZipHandler::extractToBytes(path("zeros.zip"), "e", data, 5000), 0);
    QCOMPARE(data, QByteArray(5000, '\0'));
}

void TestZipHandler::targetInMissingFolder()
{
    // Archive and entry are fine, so the code is 3 rather than 2. The missing folder is not
    // created for the caller.
    QCOMPARE(ZipHandler::extractToFile(path("a.zip"), "0.ZSY", path("none/out")), 3);
}

void TestZipHandler::emptyEntry()
{
    // An empty entry is a success, not a missing one: the buffer loses its old content and a file
    // of size 0 is created.
    QVERIFY(writeTestArchive(path("e.zip"), {{"empty", ""}}));
    QByteArray data("before");
    QCOMPARE(ZipHandler::extractToBytes(path("e.zip"), "empty", data), 0);
    QVERIFY(data.isEmpty());
    QCOMPARE(ZipHandler::extractToFile(path("e.zip"), "empty", path("out")), 0);
    QVERIFY(QFileInfo::exists(path("out")));
    QCOMPARE(QFileInfo(path("out")).size(), 0);
}

void TestZipHandler::extractAllKeepsInsideFolder_data()
{
    // An absolute name points into this test's own folder, so that a failing
    // check leaves nothing where another run would find it.
    QTest::addColumn<QByteArray>("name");
    // Qt Test calls the data function before init() has made the folder for the row, so the
    // absolute name is filled in by the test itself.
    QTest::addColumn<bool>("absolute");
    QTest::newRow("parent") << QByteArray("../x") << false;
    QTest::newRow("dot dot") << QByteArray("..") << false;
    QTest::newRow("absolute") << QByteArray("x") << true;
    QTest::newRow("backslash") << QByteArray("..\\x") << false;
    // This name would stay inside the folder, yet it is refused too: only plain file names are
    // accepted.
    QTest::newRow("subfolder") << QByteArray("sub/x") << false;
}

void TestZipHandler::extractAllKeepsInsideFolder()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, absolute);
    // Lies beside "inner", exactly where "../x" would end up when extracted there.
    const QString escaped = path("x");
    if (absolute)
        name = QFile::encodeName(escaped);
    QVERIFY(QDir::isAbsolutePath(escaped));
    // Runs on each way out, including the early return of a failed check.
    const auto removeEscaped = qScopeGuard([&escaped] { QFile::remove(escaped); });
    QVERIFY(QDir(m_dir->path()).mkdir("inner"));
    QVERIFY(writeTestArchive(path("bad.zip"), {{"first", "1"}, {name, "escaped"}}));
    // The good entry comes first and stays extracted: the bad name ends the call with 3 but undoes
    // nothing.
    QCOMPARE(ZipHandler::extractAll(path("bad.zip"), QDir(path("inner"))), 3);
    QCOMPARE(readBytes(path("inner/first")), QByteArray("1"));
    QVERIFY(!QFileInfo::exists(escaped));
    // Also catches "..\x" being created as an ordinary file name inside the folder, which is
    // possible where the backslash is no separator.
    QCOMPARE(QDir(path("inner")).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"first"});
}

void TestZipHandler::extractAll()
{
    QVERIFY(QDir(m_dir->path()).mkdir("all"));
    QCOMPARE(ZipHandler::extractAll(path("a.zip"), QDir(path("all"))), 0);
    QCOMPARE(readBytes(path("all/package.dat")), QByteArray("index"));
    QCOMPARE(readBytes(path("all/0.ZSY")), QByteArray(5000, 's'));
}

void TestZipHandler::entrySizes()
{
    QList<qint64> sizes;
    QCOMPARE(ZipHandler::entrySizes(path("a.zip"), {"0.zsy", "", "none", "package.dat"}, &sizes), 0);
    // Sizes line up with the requested names, and letter case is ignored again. An empty or
    // unknown name yields -1 in its place without failing the call; only the missing archive below
    // gives 2.
    QCOMPARE(sizes, (QList<qint64>{5000, -1, -1, 5}));
    QCOMPARE(ZipHandler::entrySizes(path("none.zip"), {"x"}, &sizes), 2);
}

QTEST_GUILESS_MAIN(TestZipHandler)
#include "tst_ziphandler.moc"
