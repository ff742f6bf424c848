/*
 * Checks the MIDI log by writing messages and reading the resulting file back as text. One test
 * goes through the process-wide writeMidiLog(), the others through MidiLog objects with a path of
 * their own. They cover the line format, appending, the permanent switch-off after a failed open,
 * and writers on two threads. A log object is destroyed before its lines are read back.
 */
#include "midilog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <unistd.h>

using namespace kez::dman::midi;

class TestMidiLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void processLogInCurrentDirectory();
    void appendsToEarlierRuns();
    void unopenableFileTurnsLogOff();
    void readOnlyDirectory();
    void concurrentWritersGiveWholeLines();
};

namespace {

// Capture 1 is the direction and capture 2 the lower-case hex dump. Both ends are anchored, so a
// line with parts of another mixed in does not match.
const QRegularExpression LinePattern(QStringLiteral("^\\d{6}-\\d{6}-\\d{3} : (SND|RCV) : ([0-9a-f]+)$"));

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    // A missing final line feed means a cut-off line. It is returned as a line of its own so that
    // the caller's comparison fails with a readable text.
    if (!text.endsWith(QLatin1Char('\n')))
        return {QStringLiteral("<no final line feed>")};
    // Without the chop, "a\nb\n" would split into three parts, the last one empty, and spoil the
    // line counts.
    return text.chopped(1).split(QLatin1Char('\n'));
}

} // namespace

void TestMidiLog::processLogInCurrentDirectory()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));

    writeMidiLog(QByteArray::fromHex("f07d16037f09f7"), true);
    writeMidiLog(QByteArray(192, 0x2A), false);
    // Restored before the checks, since a failing one leaves the function and later tests would
    // inherit a directory about to be deleted. The file is then read by its full path.
    QVERIFY(QDir::setCurrent(previous));

    const QStringList lines = readLines(dir.filePath(QStringLiteral("MidiLog.txt")));
    QCOMPARE(lines.size(), 2);
    const QRegularExpressionMatch sent = LinePattern.match(lines.at(0));
    QVERIFY2(sent.hasMatch(), qPrintable(lines.at(0)));
    QCOMPARE(sent.captured(1), QStringLiteral("SND"));
    QCOMPARE(sent.captured(2), QStringLiteral("f07d16037f09f7"));
    const QRegularExpressionMatch received = LinePattern.match(lines.at(1));
    QVERIFY2(received.hasMatch(), qPrintable(lines.at(1)));
    QCOMPARE(received.captured(1), QStringLiteral("RCV"));
    // 192 bytes at two digits each make 384, so a long message is neither shortened nor wrapped.
    QCOMPARE(received.captured(2).size(), 384);
}

void TestMidiLog::appendsToEarlierRuns()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MidiLog.txt"));
    {
        MidiLog firstRun(path);
        firstRun.write(QByteArray::fromHex("f001f7"), true);
    }
    {
        MidiLog secondRun(path);
        secondRun.write(QByteArray::fromHex("f002f7"), false);
    }
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).endsWith(QStringLiteral(" : SND : f001f7")));
    QVERIFY(lines.at(1).endsWith(QStringLiteral(" : RCV : f002f7")));
}

// A file that cannot be opened turns the log off for good, even once it could be.
void TestMidiLog::unopenableFileTurnsLogOff()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("missing"));
    const QString path = folder + QStringLiteral("/MidiLog.txt");
    MidiLog log(path);
    log.write(QByteArray::fromHex("f0f7"), true);
    QVERIFY(!log.isEnabled());
    QVERIFY(QDir().mkpath(folder));
    // The folder exists now, so an open would succeed. The file must still not appear, which shows
    // that the log does not try again.
    log.write(QByteArray::fromHex("f0f7"), true);
    QVERIFY(!QFile::exists(path));

    // A folder in the file's place cannot be opened either.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("taken/MidiLog.txt"))));
    MidiLog blocked(dir.filePath(QStringLiteral("taken/MidiLog.txt")));
    blocked.write(QByteArray::fromHex("f0f7"), false);
    QVERIFY(!blocked.isEnabled());
}

void TestMidiLog::readOnlyDirectory()
{
    // Permission bits do not stop root from writing, so the open would succeed and the test would
    // fail for no fault of the log.
    if (::geteuid() == 0)
        QSKIP("running as root: a read-only folder is still writable");
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    MidiLog log(dir.filePath(QStringLiteral("MidiLog.txt")));
    log.write(QByteArray::fromHex("f0f7"), true);
    QVERIFY(!log.isEnabled());
    // Writable again, so the next write shows that the log stays off although nothing blocks it
    // any more.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    log.write(QByteArray::fromHex("f0f7"), true);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("MidiLog.txt"))));
}

void TestMidiLog::concurrentWritersGiveWholeLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MidiLog.txt"));
    constexpr int PerThread = 400;
    {
        MidiLog log(path);
        auto writer = [&log](char fill, bool sent) {
            // Lengths run from 1 to 192 bytes and then start over: i = 191 gives 192, i = 192
            // gives 1. Short and long lines thus meet in changing combinations.
            for (int i = 0; i < PerThread; ++i)
                log.write(QByteArray(1 + i % 192, fill), sent);
        };
        std::thread first(writer, char(0x11), true);
        std::thread second(writer, char(0x22), false);
        // Both threads use the log by reference and have to end before the block destroys it.
        first.join();
        second.join();
    }
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 2 * PerThread);
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = LinePattern.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QString hex = match.captured(2);
        const QString digits = match.captured(1) == QLatin1String("SND") ? QStringLiteral("11")
                                                                         : QStringLiteral("22");
        // Direction and fill byte belong together, so a sent line of 3 bytes must read 111111. A
        // stray 22 in it would mean that two messages were mixed.
        QCOMPARE(hex, digits.repeated(int(hex.size() / 2)));
    }
}

QTEST_APPLESS_MAIN(TestMidiLog)
#include "tst_midilog.moc"
