/*
 * Checks two helpers used when data is copied: the question that can be answered for all items at
 * once, and the listing of numbered area files in a folder. The question is driven through
 * BoxWatcher, which answers the message boxes and records what they showed; a table of scripted
 * answers gives the expected results and box counts. The listing runs in a temporary directory
 * made current for the call, first without files and then with some that match the naming pattern
 * and some that don't. initTestCase must come first, because the listing depends on the data
 * resources and the current keyboard model.
 */
#include "boxwatcher.h"
#include "tonedatacategories.h"
#include "dataresources.h"
#include "keyboardinfo.h"
#include "pcfolderfixture.h"
#include "remoteareaentry.h"
#include "yesnotoallquestion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman;
using etc::RemoteAreaEntry;
using etc::YesNoToAllQuestion;

namespace {

using Answers = QList<QMessageBox::StandardButton>;

// Asks three times; each box is answered with the next answer (an unexpected
// box with No).
struct Asked
{
    QList<bool> results;
    QList<BoxWatcher::Seen> boxes;
};

// The next answer is picked by the number of boxes seen so far, not by the loop counter, so a call
// that shows no box uses up no answer. With {No, YesToAll} the first call takes No, the second
// YesToAll, and the third is decided without a box: results false, true, true and two boxes.
Asked askThreeTimes(YesNoToAllQuestion &question, const Answers &answers)
{
    Asked asked;
    for (int i = 0; i < 3; ++i) {
        // A watcher lives for one question, so its record holds just the boxes of that call.
        // QList::value() gives the fallback No once the scripted answers have run out.
        BoxWatcher watcher(answers.value(int(asked.boxes.size()), QMessageBox::No));
        asked.results.append(question.ask(QStringLiteral("Copy"), QStringLiteral("Replace item %1?").arg(i)));
        asked.boxes.append(watcher.seen);
    }
    return asked;
}

} // namespace

class TestTransferHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void questionRemembersToAllAnswers_data();
    void questionRemembersToAllAnswers();
    void remoteFolderListsAreas();
};

void TestTransferHelpers::initTestCase()
{
    data::initDataResources();
    data::setCurrentKeyboardInfo(data::KeyboardInfo::firstSupportedInfo());
}

void TestTransferHelpers::questionRemembersToAllAnswers_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<int>("boxes");

    using B = QMessageBox;
    QTest::newRow("no to all") << Answers{B::NoToAll} << QList<bool>{false, false, false} << 1;
    QTest::newRow("yes to all") << Answers{B::YesToAll} << QList<bool>{true, true, true} << 1;
    QTest::newRow("yes asks again") << Answers{B::Yes, B::No, B::Yes} << QList<bool>{true, false, true} << 3;
    QTest::newRow("no, then yes to all") << Answers{B::No, B::YesToAll} << QList<bool>{false, true, true} << 2;
}

void TestTransferHelpers::questionRemembersToAllAnswers()
{
    QFETCH(Answers, answers);
    QFETCH(QList<bool>, results);
    QFETCH(int, boxes);

    YesNoToAllQuestion question;
    QVERIFY(!question.yesToAll && !question.noToAll && !question.parent);
    const Asked asked = askThreeTimes(question, answers);
    QCOMPARE(asked.results, results);
    QCOMPARE(asked.boxes.size(), boxes);
    // first() needs a non-empty list; the size check above ensures that, since each row expects at
    // least one box.
    const BoxWatcher::Seen &first = asked.boxes.first();
    QCOMPARE(first.title, QStringLiteral("Copy"));
    QCOMPARE(first.text, QStringLiteral("Replace item 0?"));
    QCOMPARE(first.buttons,
             QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll);
    QCOMPARE(first.defaultButton, QMessageBox::No);
}

void TestTransferHelpers::remoteFolderListsAreas()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString previous = QDir::currentPath();
    // The listing is given a category but no folder and works relative to the current directory,
    // so the process is moved into the temporary one.
    QVERIFY(QDir::setCurrent(work.path()));

    const data::DataCategory *synth = data::SynthDataCategory::instance();
    // The folder is made on the first listing.
    QList<RemoteAreaEntry> entries = etc::listRemoteDirAreas(synth);
    QVERIFY(QFileInfo(work.filePath("RemoteDir")).isDir());

    const QDir remote(work.filePath("RemoteDir"));
    // The name ends at the line break while the size counts the whole file: 11 + 1 + 16 = 28
    // bytes.
    pcfoldertest::writeFile(remote.filePath("0.ZSY"), "Bright Lead\nrest of the data");
    // Without a line break the whole content is the name.
    pcfoldertest::writeFile(remote.filePath("2.ZSY"), "Pad");
    pcfoldertest::writeFile(remote.filePath("5.zsy"), "lower-case extension\n"); // names are compared exactly
    pcfoldertest::writeFile(remote.filePath("7.ZTN"), "another category\n");
    pcfoldertest::writeFile(remote.filePath("99.ZSY"), "Last\n");
    pcfoldertest::writeFile(remote.filePath("100.ZSY"), "beyond the last area\n");
    entries = etc::listRemoteDirAreas(synth);
    // Put back before the comparisons, because a failed one returns at once and would leave the
    // process in a directory that is about to be removed.
    QVERIFY(QDir::setCurrent(previous));

    const data::KeyboardInfo *model = data::currentKeyboardInfo();
    // Areas count from 0, so a last area of 99 gives 100 entries and 100.ZSY gets none.
    QCOMPARE(entries.size(), model->lastArea(synth) + 1);
    QCOMPARE(entries.size(), 100);
    for (int area = 0; area < entries.size(); ++area) {
        const RemoteAreaEntry &entry = entries.at(area);
        switch (area) {
        case 0:
            QVERIFY(entry.exists);
            QCOMPARE(entry.name, QStringLiteral("Bright Lead"));
            QCOMPARE(entry.size, 28);
            break;
        case 2:
            QVERIFY(entry.exists);
            QCOMPARE(entry.name, QStringLiteral("Pad"));
            QCOMPARE(entry.size, 3);
            break;
        case 99:
            QVERIFY(entry.exists);
            QCOMPARE(entry.name, QStringLiteral("Last"));
            QCOMPARE(entry.size, 5);
            break;
        // Areas 5 and 7 land here too: a file with the number exists, but its extension is not the
        // one looked for.
        default:
            QVERIFY2(!entry.exists, qPrintable(QString::number(area)));
            QCOMPARE(entry.name, QString());
            QCOMPARE(entry.size, 0);
        }
    }
    QVERIFY(etc::listRemoteDirAreas(nullptr).isEmpty());
}

QTEST_MAIN(TestTransferHelpers)
#include "tst_transferhelpers.moc"
