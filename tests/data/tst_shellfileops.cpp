/*
 * Runs moveToRecycleBin and collectFiles on real files in a temporary home folder that init()
 * replaces before each test function and data row. The trash tests steer the outcome through
 * XDG_DATA_HOME: a usable data folder must receive the file, an unusable one must leave it in
 * place. The collect tests pass a callback that plays the user, then compare the return value, the
 * questions asked and the bytes on disk.
 */
#include "shellfileops.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

#include <unistd.h>

using namespace kez::dman::etc;

// The answers column of collectAsksBeforeReplacing travels through Qt's meta-type system, which
// has to know the list type.
Q_DECLARE_METATYPE(QList<kez::dman::etc::ReplaceAnswer>)

class TestShellFileOps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void trashTakesFile();
    void noTrashDeletesNothing_data();
    void noTrashDeletesNothing();
    void collectRefusesEmptyListAndMissingFolder();
    void collectAsksBeforeReplacing_data();
    void collectAsksBeforeReplacing();
    void collectReportsBadSources();

private:
    // Changes the environment of the whole process, so a setting stays in force until the next
    // init() and has to be made before the moveToRecycleBin call it is meant for.
    void useDataHome(const QString &path);
    QScopedPointer<QTemporaryDir> m_home;
};

void TestShellFileOps::init()
{
    // Resetting the pointer destroys the previous QTemporaryDir, which deletes that folder with
    // its content; no path may be carried over from an earlier row.
    m_home.reset(new QTemporaryDir);
    QVERIFY(m_home->isValid());
    // Files and the trash on the same volume as the home folder, all private.
    qputenv("HOME", QFile::encodeName(m_home->path()));
    // The data folder is only named here, not created. trashTakesFile therefore also shows that
    // moving a file creates the missing trash folders.
    useDataHome(QDir(m_home->path()).filePath("data"));
}

void TestShellFileOps::useDataHome(const QString &path)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(path));
}

void TestShellFileOps::trashTakesFile()
{
    const QDir home(m_home->path());
    const QString path = home.filePath("old tone.ZSY");
    writeBytes(path, "tone");

    QVERIFY(moveToRecycleBin(path));
    QVERIFY(!QFile::exists(path));
    // On success the file lies in Trash/files below the data home under its own name, space
    // included, with its content intact.
    QCOMPARE(readBytes(home.filePath("data/Trash/files/old tone.ZSY")), QByteArray("tone"));
}

void TestShellFileOps::noTrashDeletesNothing_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    // No folder can be created below a regular file, whoever runs the test, so this row needs no
    // skip for the super-user.
    QTest::newRow("data folder below a file") << false;
    QTest::newRow("read-only data folder") << true;
}

void TestShellFileOps::noTrashDeletesNothing()
{
    QFETCH(bool, readOnlyFolder);
    const QDir home(m_home->path());
    if (readOnlyFolder) {
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the super-user");
        QVERIFY(home.mkdir("locked"));
        // Read and execute without write lets the folder be entered and listed, but no trash
        // folder can be created in it.
        QVERIFY(QFile::setPermissions(home.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
        useDataHome(home.filePath("locked"));
    } else {
        writeBytes(home.filePath("blocker"), "a file where the data folder should be");
        useDataHome(home.filePath("blocker/data"));
    }
    const QString path = home.filePath("keep.ZSY");
    writeBytes(path, "keep");

    // A failed move has to return false and keep the file; falling back to plain deletion would
    // fail the next check.
    QVERIFY(!moveToRecycleBin(path));
    QCOMPARE(readBytes(path), QByteArray("keep"));
    // Write access comes back before the temporary folder is removed, since deleting anything
    // inside "locked" would need it.
    if (readOnlyFolder)
        QFile::setPermissions(home.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestShellFileOps::collectRefusesEmptyListAndMissingFolder()
{
    const QDir home(m_home->path());
    writeBytes(home.filePath("a.txt"), "a");
    bool asked = false;
    // Answers Replace and records the call, so a needless question shows up in the last check.
    const ReplaceQuestion ask = [&asked](const QFileInfo &, const QString &) {
        asked = true;
        return ReplaceAnswer::Replace;
    };
    QVERIFY(home.mkdir("target"));
    QVERIFY(!collectFiles({}, QDir(home.filePath("target")), ask));
    // A missing target folder is refused and not created, even though the source file is good.
    QVERIFY(!collectFiles({QFileInfo(home.filePath("a.txt"))}, QDir(home.filePath("missing")), ask));
    QVERIFY(!QFile::exists(home.filePath("missing")));
    QVERIFY(!asked);
}

void TestShellFileOps::collectAsksBeforeReplacing_data()
{
    // Answers are used up in the order of the questions. Only b and c exist in the target
    // beforehand, so at most two questions arise, while a and d are copied without one.
    QTest::addColumn<QList<ReplaceAnswer>>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QByteArray>("c");
    QTest::addColumn<bool>("dCopied");

    using A = ReplaceAnswer;
    QTest::newRow("keep one, replace the other")
        << QList<A>{A::Keep, A::Replace} << true << 2 << QByteArray("old b") << QByteArray("new c") << true;
    // The answer given for b also covers c, hence one question for two replaced files.
    QTest::newRow("replace all") << QList<A>{A::ReplaceAll} << true << 1 << QByteArray("new b")
                                 << QByteArray("new c") << true;
    QTest::newRow("keep all") << QList<A>{A::KeepAll} << true << 1 << QByteArray("old b")
                              << QByteArray("old c") << true;
    // Cancel does not undo earlier work: b is already replaced, c keeps its old content, d is
    // never reached and the result is false.
    QTest::newRow("cancel stops") << QList<A>{A::Replace, A::Cancel} << false << 2 << QByteArray("new b")
                                  << QByteArray("old c") << false;
    // An empty list leaves the callback default-constructed. Existing files are then kept, d is
    // still copied and the result is true.
    QTest::newRow("nobody to ask keeps") << QList<A>{} << true << 0 << QByteArray("old b")
                                         << QByteArray("old c") << true;
}

void TestShellFileOps::collectAsksBeforeReplacing()
{
    QFETCH(QList<ReplaceAnswer>, answers);
    QFETCH(bool, result);
    QFETCH(int, questions);
    QFETCH(QByteArray, b);
    QFETCH(QByteArray, c);
    QFETCH(bool, dCopied);

    const QDir home(m_home->path());
    QVERIFY(home.mkdir("source"));
    QVERIFY(home.mkdir("target"));
    const QDir source(home.filePath("source"));
    const QDir target(home.filePath("target"));
    QList<QFileInfo> files;
    // The order matters: a comes before the first conflict, and d comes last to show whether work
    // goes on after the answers.
    for (const char *name : {"a", "b", "c", "d"}) {
        writeBytes(source.filePath(name), QByteArray("new ") + name);
        files.append(QFileInfo(source.filePath(name)));
    }
    writeBytes(target.filePath("b"), "old b");
    writeBytes(target.filePath("c"), "old c");

    QStringList askedFor;
    ReplaceQuestion ask;
    if (!answers.isEmpty()) {
        ask = [&](const QFileInfo &from, const QString &to) {
            // A failing QCOMPARE executes a plain return, which does not fit a lambda returning
            // ReplaceAnswer. The inner lambda returns void and absorbs it; the failure is still
            // recorded.
            [&] { QCOMPARE(QFileInfo(to).fileName(), from.fileName()); }();
            askedFor.append(to);
            // The target is appended first, so the first question sees size 1 and takes answer 0.
            // A row must supply an answer for each question it provokes.
            return answers.at(askedFor.size() - 1);
        };
    }

    QCOMPARE(collectFiles(files, target, ask), result);
    QCOMPARE(askedFor.size(), questions);
    // first() must not be called on an empty list, which is what the row without answers leaves.
    if (questions > 0)
        QCOMPARE(askedFor.first(), target.absoluteFilePath("b"));
    QCOMPARE(readBytes(target.filePath("a")), QByteArray("new a"));
    QCOMPARE(readBytes(target.filePath("b")), b);
    QCOMPARE(readBytes(target.filePath("c")), c);
    QCOMPARE(QFile::exists(target.filePath("d")), dCopied);
    // The sources stay as they were.
    QCOMPARE(readBytes(source.filePath("b")), QByteArray("new b"));
}

void TestShellFileOps::collectReportsBadSources()
{
    const QDir home(m_home->path());
    QVERIFY(home.mkpath("source/folder"));
    QVERIFY(home.mkdir("target"));
    writeBytes(home.filePath("source/good"), "good");
    const QList<QFileInfo> files{QFileInfo(home.filePath("source/folder")),
                                 QFileInfo(home.filePath("source/missing")),
                                 QFileInfo(home.filePath("source/good"))};

    // The folder and the missing file come before the good one: they make the result false, yet
    // must not stop the good file from being copied.
    QVERIFY(!collectFiles(files, QDir(home.filePath("target"))));
    QCOMPARE(readBytes(home.filePath("target/good")), QByteArray("good"));
    QCOMPARE(QDir(home.filePath("target")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"good"});

    // Collecting a file into its own folder leaves it alone.
    QVERIFY(collectFiles({QFileInfo(home.filePath("target/good"))}, QDir(home.filePath("target")),
                         [](const QFileInfo &, const QString &) { return ReplaceAnswer::Replace; }));
    // The callback agrees to replace, so deleting the target before copying would destroy the
    // source, as both are the same file.
    QCOMPARE(readBytes(home.filePath("target/good")), QByteArray("good"));
}

QTEST_GUILESS_MAIN(TestShellFileOps)
#include "tst_shellfileops.moc"
