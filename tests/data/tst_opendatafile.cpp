/*
 * Checks how openDataFile() turns a category, a model name and either bytes or a path into a file
 * object or a result code, and how such codes map to message numbers. The resources are loaded
 * once for the whole run, while the current keyboard is global state that is cleared after each
 * test. The data-driven tests pair one input with its expected code, and a file object comes back
 * just when that code is 0.
 */
#include "datacategories.h"
#include "datafileimages.h"
#include "dataresources.h"
#include "keyboardinfo.h"
#include "mxq60info.h"
#include "opendatafile.h"
#include "psresources.h"
#include "resultmessageids.h"
#include "testfiles.h"
#include "tonedatacategories.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman::data;
using namespace kez::dman::file;
using namespace kez::dman::gui;


class TestOpenDataFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void fromBytes_data();
    void fromBytes();
    void fromPath();
    void messageIds_data();
    void messageIds();
};

void TestOpenDataFile::initTestCase()
{
    initDataResources();
    kez::dman::sysex::initPsResources();
}

void TestOpenDataFile::cleanup()
{
    // Qt Test calls this after every test function and data row, so the keyboard one row sets
    // can't leak into the next.
    setCurrentKeyboardInfo(nullptr);
}

void TestOpenDataFile::fromBytes_data()
{
    QTest::addColumn<const DataCategory *>("category");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    const DataCategory *phrase = PhraseDataCategory::instance();
    const DataCategory *melody = MelodyDataCategory::instance();
    const DataCategory *stepSeq = StepSeqDataCategory::instance();
    const QByteArray melodyFile = entryTableImage("ZTN", 0, {{3, QByteArray(60, 't')}, {5, QByteArray(76, 'm')}});
    QTest::newRow("empty") << melody << "QZ-N5" << QByteArray() << 3;
    QTest::newRow("melody") << melody << "QZ-N5   " << melodyFile << 0;
    // Setting the 32-bit field at offset 16 to 1 is enough to turn the accepted melody image into
    // a refused one.
    QTest::newRow("melody of the other model")
        << melody << "QZ-N5" << withInt32(melodyFile, 16, 1) << 3;
    QTest::newRow("phrase at the limit")
        << phrase << "QZ-N5" << singleBodyImage("ZPH", 0, 41, QByteArray(8192, 'p')) << 0;
    QTest::newRow("phrase over the limit")
        << phrase << "QZ-N5" << singleBodyImage("ZPH", 0, 41, QByteArray(8193, 'p')) << 5;
    // At 9000 bytes this body is also over the limit, but the expected code is 3 and not 5, so the
    // layout has to be checked before the size.
    QTest::newRow("long phrase of another layout")
        << phrase << "QZ-N5" << singleBodyImage("ZPH", 1, 41, QByteArray(9000, 'p')) << 3;
    QTest::newRow("unknown model name")
        << phrase << "QZ-X9" << singleBodyImage("ZPH", 0, 41, QByteArray(10, 'p')) << 4;
    QTest::newRow("unknown model name, other category") << melody << "" << melodyFile << 4;
    // The 8192-byte limit belongs to phrases: 20000 bytes in a step sequence still load.
    QTest::newRow("long body of another category")
        << stepSeq << "QZ-N5" << singleBodyImage("ZSS", 0, 38, QByteArray(20000, 's')) << 0;
    QTest::newRow("wrong category's file") << stepSeq << "QZ-N5" << melodyFile << 3;
    QTest::newRow("no category") << static_cast<const DataCategory *>(nullptr) << "QZ-N5" << melodyFile << 3;
}

void TestOpenDataFile::fromBytes()
{
    QFETCH(const DataCategory *, category);
    QFETCH(QString, model);
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    setCurrentKeyboardInfo(Mxq60Info::instance());
    // No expected result is -1, so a call that forgets to set the code fails the comparison.
    int code = -1;
    const auto file = openDataFile(category, model, bytes, &code);
    QCOMPARE(code, result);
    QCOMPARE(file.isNull(), result != 0);
}

void TestOpenDataFile::fromPath()
{
    QTemporaryDir dir;
    int code = -1;
    // The code isn't reset between the calls. Each expected value differs from the one before (-1,
    // 1, 3, 0), so a stale code would still be noticed.
    QVERIFY(!openDataFile(SynthDataCategory::instance(), "QZ-N5", dir.filePath("none.ZSY"), &code));
    QCOMPARE(code, 1);
    writeBytes(dir.filePath("empty.ZSY"), {});
    QVERIFY(!openDataFile(SynthDataCategory::instance(), "QZ-N5", dir.filePath("empty.ZSY"), &code));
    QCOMPARE(code, 3);
    writeBytes(dir.filePath("tone.ZSY"), SynthDataCategory::instance()->emptyFileData(0));
    const auto file = openDataFile(SynthDataCategory::instance(), "QZ-N5", dir.filePath("tone.ZSY"), &code);
    QCOMPARE(code, 0);
    QCOMPARE(file->fileTypeName(), QStringLiteral("Solo-Synthesizer Tone File"));
}

void TestOpenDataFile::messageIds_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QList<int>>("ids"); // codes -1, 0, 1, ... 9
    QTest::newRow("file results") << 0 << QList<int>{0, 0, 2, 3, 4, 7, 8, 0, 0, 0, 0};
    // The entry at index i belongs to code i - 1. Here code -1 gives 10, code 0 gives 0, code 1
    // gives 6, and from code 4 on it is 10 again.
    QTest::newRow("SD-card copy") << 1 << QList<int>{10, 0, 6, 7, 3, 10, 10, 10, 10, 10, 10};
    QTest::newRow("wave convert") << 2 << QList<int>{0, 0, 0, 5, 3, 6, 7, 3, 0, 0, 0};
    QTest::newRow("copy steps") << 3 << QList<int>{0, 0, 3, 6, 0, 0, 0, 0, 0, 0, 0};
}

void TestOpenDataFile::messageIds()
{
    QFETCH(int, table);
    QFETCH(QList<int>, ids);
    // The order must match the table numbers in the rows, since the number is used directly as the
    // index.
    int (*const functions[])(int) = {fileResultMessageId, sdCopyResultMessageId,
                                     waveConvertResultMessageId, copyResultMessageId};
    QList<int> actual;
    for (int code = -1; code <= 9; ++code)
        actual.append(functions[table](code));
    QCOMPARE(actual, ids);
}

QTEST_GUILESS_MAIN(TestOpenDataFile)
#include "tst_opendatafile.moc"
