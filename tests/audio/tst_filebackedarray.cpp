/*
 * Tests an array whose elements live in a file and are edited through a page in memory. Some tests
 * hand it a QFile they set up themselves, so that the open mode decides what can fail; the others
 * let it create its own work file in a temporary folder chosen with TempPathOverride. Changes
 * reach the file at the latest on flush() or when the array is destroyed, and failures are kept in
 * error() for the caller to query.
 */
#include "filebackedarray.h"
#include "filesizelimit.h"
#include "temppathoverride.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using kez::dman::etc::FileBackedArray;


class TestFileBackedArray : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void writesAcrossPageBoundary();
    void writesPastTheEndAreDropped();
    void ownedWorkFile();
    void unchangedPageIsNotWritten();
    void openFailure();
    void resizeFailure();
    void writeFailure();
    void readFailure();

private:
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestFileBackedArray::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestFileBackedArray::writesAcrossPageBoundary()
{
    const QString path = m_dir->filePath("samples.raw");
    QByteArray original(6000, '\0');
    for (int i = 0; i < original.size(); ++i)
        original[i] = char(i % 251);
    writeBytes(path, original);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    {
        FileBackedArray<qint16> array(&file);
        QCOMPARE(array.size(), 3000);
        // Element 1 is bytes 2 and 3, which hold 2 and 3; with the low byte first that reads
        // 0x0302.
        QCOMPARE(array.value(1), qint16(0x0302));
        // The page loaded at 1000 ends before 2024; writing on crosses it.
        for (qint64 i = 1000; i < 2100; ++i)
            array.at(i) = qint16(-i);
        // The loop has moved on to a later page, so this value has to come back from the file.
        QCOMPARE(array.value(1000), qint16(-1000));
        QCOMPARE(array.value(2099), qint16(-2099));
        QVERIFY(array.flush());
        QVERIFY(!array.hasError());
    }
    QCOMPARE(file.size(), 6000);
    file.close();
    // Built while the file is closed: it is opened on the next line, so the array must not need an
    // open device before the first access.
    FileBackedArray<qint16> reread(&file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    for (qint64 i = 1000; i < 2100; ++i)
        QCOMPARE(reread.value(i), qint16(-i));
    const QByteArray bytes = readBytes(path);
    // Elements 1000 to 2099 occupy bytes 2000 to 4199; everything around them must be unchanged.
    QCOMPARE(bytes.left(2000), original.left(2000));
    QCOMPARE(bytes.mid(4200), original.mid(4200));
}

void TestFileBackedArray::writesPastTheEndAreDropped()
{
    const QString path = m_dir->filePath("short.raw");
    writeBytes(path, QByteArray(100, 'a'));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    {
        FileBackedArray<quint8> array(&file);
        array.at(99) = 'z';
        // Index 5000 is far outside the 100 elements, yet at() still returns something assignable.
        // The next write must land normally, and the destructor has to store the pending changes,
        // as flush() is not called here.
        array.at(5000) = 'y';
        array.at(98) = 'x';
    }
    QCOMPARE(file.size(), 100);
    file.close();
    QCOMPARE(readBytes(path), QByteArray(98, 'a') + "xz");
}

void TestFileBackedArray::ownedWorkFile()
{
    const TempPathOverride temp(m_dir->path());
    QString workPath;
    {
        FileBackedArray<double> array;
        QVERIFY(!array.hasError());
        QVERIFY(array.resize(5000));
        QCOMPARE(array.size(), 5000);
        workPath = static_cast<QFile *>(array.device())->fileName();
        QVERIFY(QFileInfo(workPath).fileName().startsWith("qz-audio-"));
        QCOMPARE(QFileInfo(workPath).absolutePath(), QDir(m_dir->path()).absolutePath());
        for (qint64 i = 0; i < 5000; ++i)
            array.at(i) = double(i) / 3;
        for (qint64 i = 4999; i >= 0; i -= 7)
            QCOMPARE(array.value(i), double(i) / 3);
        QVERIFY(array.resize(6000));
        QCOMPARE(array.value(4999), 4999 / 3.0);
        QCOMPARE(array.value(5999), 0.0);
        QVERIFY(!array.hasError());
    }
    QVERIFY(!QFile::exists(workPath));
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TestFileBackedArray::unchangedPageIsNotWritten()
{
    const QString path = m_dir->filePath("read-only.raw");
    writeBytes(path, QByteArray(3000, 'r'));
    QFile file(path);
    // Opened read-only, so flush() could not succeed if merely reading a page marked it for
    // writing.
    QVERIFY(file.open(QIODevice::ReadOnly));
    FileBackedArray<quint8> array(&file);
    for (qint64 i = 0; i < 3000; i += 500)
        QCOMPARE(array.value(i), quint8('r'));
    QVERIFY(array.flush());
}

void TestFileBackedArray::openFailure()
{
    // The folder does not exist, so creating the work file fails in the constructor and resize()
    // has nothing to work on.
    const TempPathOverride temp(m_dir->filePath("missing"));
    FileBackedArray<double> array;
    QCOMPARE(array.error(), FileBackedArray<double>::OpenError);
    QVERIFY(!array.resize(10));
}

void TestFileBackedArray::resizeFailure()
{
    const TempPathOverride temp(m_dir->path());
    FileBackedArray<double> array;
    FileSizeLimit limit(4096);
    QVERIFY(limit.isActive());
    // 100 doubles take 800 bytes and fit under the limit of 4096; 1000 need 8000 and do not.
    QVERIFY(array.resize(100));
    QVERIFY(!array.resize(1000));
    QCOMPARE(array.error(), FileBackedArray<double>::ResizeError);
}

void TestFileBackedArray::writeFailure()
{
    const QString path = m_dir->filePath("locked.raw");
    writeBytes(path, QByteArray(64, 'a'));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    FileBackedArray<quint8> array(&file);
    // This changes only the page in memory; the refusal shows up at flush().
    array.at(3) = 'b';
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QIODevice::write.*ReadOnly device"));
    QVERIFY(!array.flush());
    QCOMPARE(array.error(), FileBackedArray<quint8>::WriteError);
    QCOMPARE(readBytes(path), QByteArray(64, 'a'));
}

void TestFileBackedArray::readFailure()
{
    const QString path = m_dir->filePath("write-only.raw");
    writeBytes(path, QByteArray(64, 'a'));
    QFile file(path);
    // Append keeps the 64 bytes that WriteOnly alone would truncate, so that index 0 exists and a
    // read is attempted.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    FileBackedArray<quint8> array(&file);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QIODevice::read.*WriteOnly device"));
    (void)array.value(0);
    QCOMPARE(array.error(), FileBackedArray<quint8>::ReadError);
}

QTEST_GUILESS_MAIN(TestFileBackedArray)
#include "tst_filebackedarray.moc"
