/*
 * Saves a 4116-byte file object to paths and devices and checks the status that comes back: 0 for
 * success, 1 when there is nothing to open, 2 for a failed write, 3 for an empty file.
 * stepSequenceFile() builds a new object for each save, and init() gives each test its own folder.
 */
#include "dataresources.h"
#include "filesizelimit.h"
#include "qzdatafiles.h"
#include "qzdspdatafile.h"
#include "testfiles.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman::file;

namespace {

// A device that takes only the first few bytes of every write.
class ShortWriteDevice : public QBuffer
{
protected:
    // Reports at most 10 bytes taken, so a caller that ignores the returned count would believe a
    // truncated file was complete.
    qint64 writeData(const char *data, qint64 length) override
    {
        return QBuffer::writeData(data, qMin<qint64>(length, 10));
    }
};

QSharedPointer<QzFile> stepSequenceFile()
{
    auto file = createDataFile(38);
    file->initialise();
    file->setData(QByteArray(4116, 's'));
    return file;
}

} // namespace

class TestFileSave : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void saveAndLoad();
    void loadMissingOrEmpty();
    void failedWriteKeepsOldFile();
    void missingFolder();
    void shortDeviceWrite();

private:
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestFileSave::initTestCase()
{
    kez::dman::data::initDataResources();
}

void TestFileSave::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestFileSave::saveAndLoad()
{
    const QString path = m_dir->filePath("a.ZSS");
    QCOMPARE(stepSequenceFile()->save(path), 0);
    // The 4116 data bytes gain 28 more on saving: 4116 + 28 = 4144.
    QCOMPARE(QFileInfo(path).size(), 4144);
    QzStepSeqDataFile reread;
    QCOMPARE(reread.load(path), 0);
    QCOMPARE(reread.data(), QByteArray(4116, 's'));
}

void TestFileSave::loadMissingOrEmpty()
{
    QzDspDataFile file;
    QCOMPARE(file.load(m_dir->filePath("missing.DS7")), 1);
    QVERIFY(!QFile::exists(m_dir->filePath("missing.DS7")));
    writeBytes(m_dir->filePath("empty.DS7"), {});
    QCOMPARE(file.load(m_dir->filePath("empty.DS7")), 3);
    QCOMPARE(file.load(static_cast<QIODevice *>(nullptr)), 1);
}

void TestFileSave::failedWriteKeepsOldFile()
{
    const QString path = m_dir->filePath("old.ZSS");
    const QByteArray old(3000, 'o');
    writeBytes(path, old);
    {
        // The limit of 1024 bytes lies below the 4144 needed, so the save must break off. The old
        // 3000 bytes have to survive whole, and a partial file left beside them would show up as a
        // second directory entry.
        FileSizeLimit limit(1024);
        if (!limit.isActive())
            QSKIP("the file size limit cannot be set here");
        QCOMPARE(stepSequenceFile()->save(path), 2);
    }
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"old.ZSS"});
}

void TestFileSave::missingFolder()
{
    QCOMPARE(stepSequenceFile()->save(m_dir->filePath("none/a.ZSS")), 2);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("none")));
}

void TestFileSave::shortDeviceWrite()
{
    ShortWriteDevice device;
    QCOMPARE(stepSequenceFile()->save(&device), 2);
    QBuffer buffer;
    QCOMPARE(stepSequenceFile()->save(&buffer), 0);
    QCOMPARE(buffer.data().size(), 4144);
}

QTEST_GUILESS_MAIN(TestFileSave)
#include "tst_filesave.moc"
