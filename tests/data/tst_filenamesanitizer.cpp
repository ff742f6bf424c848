/*
 * Runs two file-name cleaners over one table, so that a row shows side by side what each makes of
 * the same input. The first test calls both from eight threads at once. Qt Test runs slots in the
 * order they are declared, and that order matters here: a test placed earlier would already have
 * used the functions.
 */
#include "filenamesanitizer.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <thread>
#include <vector>

using namespace kez::dman::file;

class TestFileNameSanitizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs first, so the character sets are built here for the first time.
    void firstUseFromManyThreads();
    void bothFunctions_data();
    void bothFunctions();
};

void TestFileNameSanitizer::firstUseFromManyThreads()
{
    constexpr int ThreadCount = 8;
    // Both vectors have their full size before a thread starts. Thread i writes element i alone,
    // so no lock is needed and nothing moves in memory.
    std::vector<QString> sanitized(ThreadCount);
    std::vector<QString> replaced(ThreadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < ThreadCount; ++i) {
        threads.emplace_back([&, i] {
            sanitized[i] = sanitizeFileName(QStringLiteral("lpt1"));
            replaced[i] = replaceInvalidFileNameChars(QStringLiteral("a\tb"));
        });
    }
    // All threads are joined before the first QCOMPARE, because a failing QCOMPARE returns at once
    // and destroying a thread that is still joinable ends the program.
    for (std::thread &thread : threads)
        thread.join();
    for (int i = 0; i < ThreadCount; ++i) {
        QCOMPARE(sanitized[i], QStringLiteral("lpt1_"));
        QCOMPARE(replaced[i], QStringLiteral("a_b"));
    }
}

void TestFileNameSanitizer::bothFunctions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sanitized");
    QTest::addColumn<QString>("replaced");

    auto row = [](const char *tag, const QString &name, const QString &sanitized,
                  const QString &replaced) {
        QTest::newRow(tag) << name << sanitized << replaced;
    };
    row("empty", "", "_", "");
    row("dot", ".", "_", ".");
    row("two dots", "..", "_", "..");
    row("three dots", "...", "_..", "...");
    row("Con", "Con", "Con_", "Con");
    row("NUL", "NUL", "NUL_", "NUL");
    row("lpt9", "lpt9", "lpt9_", "lpt9");
    row("com0", "com0", "com0", "com0");
    row("com10", "com10", "com10", "com10");
    row("aux.txt", "aux.txt", "aux.txt", "aux.txt");
    row(".hidden", ".hidden", "_hidden", ".hidden");
    row("invalid characters", "a:b*c?.ZSY", "a_b_c_.ZSY", "a:b*c?.ZSY");
    row("all invalid characters", "*?|\\/\":><", "_________", "*?|\\/\":><");
    // Only the first dot is replaced, then the slash: "../x" gives "_._x".
    row("parent path", "../x", "_._x", "../x");
    row("non-ASCII", QString::fromUtf8("Grüße Ω"), QString::fromUtf8("Grüße Ω"), "Gr__e _");
    row("tab", "a\tb", "a_b", "a_b");
    row("colon", "a:b", "a_b", "a:b");
    // The length 3 is given because fromUtf16 would otherwise stop at the NUL and leave just "a".
    row("embedded NUL", QString::fromUtf16(u"a\0b", 3), "a_b", "a_b");
    // The literal is split since "b" would be read as a further hex digit of \x7f.
    row("DEL", "a\x7f" "b", "a_b", "a_b");
    row("newline", "x\ny", "x_y", "x_y");
    row("trailing dot and space", "name. ", "name. ", "name. ");
}

void TestFileNameSanitizer::bothFunctions()
{
    QFETCH(QString, name);
    QFETCH(QString, sanitized);
    QFETCH(QString, replaced);

    const QString result = sanitizeFileName(name);
    QCOMPARE(result, sanitized);
    QCOMPARE(replaceInvalidFileNameChars(name), replaced);

    // A sanitised name is one entry of the folder it is put in.
    const QDir folder(QStringLiteral("/data/folder"));
    // A separator left in the result would move part of it into the folder path, and ".." would
    // change the folder itself.
    const QFileInfo placed(folder.filePath(result));
    QCOMPARE(placed.absolutePath(), folder.absolutePath());
    QCOMPARE(placed.fileName(), result);
    QVERIFY(!result.contains(QChar(0)));
}

QTEST_GUILESS_MAIN(TestFileNameSanitizer)
#include "tst_filenamesanitizer.moc"
