/*
 * Checks the 128 strings of noteNames() against a second derivation from a spelling string,
 * against entries written out by hand, and as a lookup from text to number. Qt Test runs the slots
 * in declaration order, so the threaded test has to stay first in the class.
 */
#include "notenames.h"

#include <QTest>

#include <thread>
#include <vector>

using kez::ted::data::noteNames;

namespace {

// The names spelled out by their rule: pitch from a fixed spelling, octave
// right-aligned in two characters.
QStringList namesByRule()
{
    // Two characters per pitch make note % 12 * 2 the offset. Note 61 has pitch 1, takes "C#" from
    // offset 2, and 61 / 12 - 1 = 4 completes it to "C# 4".
    const QString spelling = QStringLiteral("C C#D EbE F F#G AbA BbB ");
    QStringList names;
    for (int note = 0; note < 128; ++note)
        names << spelling.mid(note % 12 * 2, 2) + QString::number(note / 12 - 1).rightJustified(2);
    return names;
}

} // namespace

class TestNoteNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs first, so the list is built here for the first time.
    void firstUseFromManyThreads();
    void matchesRule();
    void entries_data();
    void entries();
    void lookupByText();
    void copiesAreIndependent();
};

void TestNoteNames::firstUseFromManyThreads()
{
    constexpr int ThreadCount = 8;
    // Sized up front, so each thread writes its own element and no lock is needed.
    std::vector<QStringList> seen(ThreadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < ThreadCount; ++i)
        threads.emplace_back([&seen, i] { seen[i] = noteNames(); });
    // Join before comparing: a failing QCOMPARE returns from the slot, and destroying a joinable
    // std::thread terminates the process.
    for (std::thread &thread : threads)
        thread.join();
    for (const QStringList &names : seen)
        QCOMPARE(names, namesByRule());
}

void TestNoteNames::matchesRule()
{
    const QStringList names = noteNames();
    QCOMPARE(names, namesByRule());
    for (const QString &name : names) {
        QCOMPARE(name.size(), 4);
        QVERIFY2(!name.endsWith(QLatin1Char(' ')), qPrintable(name));
    }
}

void TestNoteNames::entries_data()
{
    QTest::addColumn<int>("note");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "C -1";
    QTest::newRow("1") << 1 << "C#-1";
    QTest::newRow("3") << 3 << "Eb-1";
    QTest::newRow("10") << 10 << "Bb-1";
    QTest::newRow("12") << 12 << "C  0";
    QTest::newRow("60") << 60 << "C  4";
    QTest::newRow("68") << 68 << "Ab 4";
    QTest::newRow("69") << 69 << "A  4";
    QTest::newRow("72") << 72 << "C  5";
    QTest::newRow("120") << 120 << "C  9";
    QTest::newRow("127") << 127 << "G  9";
}

void TestNoteNames::entries()
{
    QFETCH(int, note);
    QFETCH(QString, name);
    QCOMPARE(noteNames().at(note), name);
}

void TestNoteNames::lookupByText()
{
    const QStringList names = noteNames();
    QCOMPARE(names.indexOf(QStringLiteral("C  4")), 60);
    QCOMPARE(names.indexOf(QStringLiteral("C  5")), 72);
    // The lookup needs the exact padded text.
    QCOMPARE(names.indexOf(QStringLiteral("C4")), -1);
}

void TestNoteNames::copiesAreIndependent()
{
    QStringList first = noteNames();
    // The edits to this copy must not reach what the next call returns.
    first[60] = QStringLiteral("X");
    first.removeLast();
    const QStringList second = noteNames();
    QCOMPARE(second.size(), 128);
    QCOMPARE(second.at(60), QStringLiteral("C  4"));
}

QTEST_GUILESS_MAIN(TestNoteNames)
#include "tst_notenames.moc"
