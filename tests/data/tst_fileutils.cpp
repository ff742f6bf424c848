/*
 * Exercises helpers that name, copy, rename, clear and measure files, working on real files in
 * temporary folders. init() supplies a new m_dir before each test and each data row, while m_cache
 * lasts for the whole run and holds the work folder, because initTestCase() points the cache
 * location at it. The work-folder tests therefore share one path, and each frees it again before
 * it ends. Where an operation is refused, the tests look at the returned value and also at what is
 * left on disk.
 */
#include "diskspaceinfo.h"
#include "fileutils.h"
#include "volumes.h"
#include "workfolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

#include <unistd.h>

using namespace kez::dman::etc;

class TestFileUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void numberedNamesCountUp();
    void numberedNameCreatesEmptyFile();
    void uuidNames_data();
    void uuidNames();
    void copyIntoFolderRefusesBadArguments();
    void copyIntoFolderNeverOverwrites();
    void copyVariants();
    void removeContentsKeepsHiddenAndLinks();
    void renameRefusesUnsafeNames_data();
    void renameRefusesUnsafeNames();
    void renameKeepsExistingTarget();
    void filterSuffixIsAppendedWhenMissing_data();
    void filterSuffixIsAppendedWhenMissing();
    void writePermissions();
    void diskSpace();
    void diskSpaceQueryReplaced();
    void drivesAndLabels();
    void workFolderIsPrivate();
    void workFolderRefusesPlantedLink();
    void makeDirCreatesParents();
    void cardAudioFolderName();
    void workFolderOfAnotherUserIsRefused();

private:
    QTemporaryDir m_cache;
    // Replaced in init(); the reset deletes the previous QTemporaryDir, which removes its folder
    // with all that the last test left there.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestFileUtils::initTestCase()
{
    QVERIFY(m_cache.isValid());
    // The work folder lives in the cache location; keep it inside this test.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
}

void TestFileUtils::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestFileUtils::numberedNamesCountUp()
{
    const QDir dir(m_dir->path());
    const QString base = QStringLiteral("QZ-N5_150428");
    const QString suffix = QStringLiteral(".ZPK");

    // The plain name is tried first and counting starts at 2, so the names run QZ-N5_150428.ZPK,
    // QZ-N5_150428(2).ZPK, QZ-N5_150428(3).ZPK. Each file written below takes one name and pushes
    // the next answer on by one.
    QCOMPARE(uniqueNumberedFilePath(dir, base, suffix, 0), dir.absoluteFilePath("QZ-N5_150428.ZPK"));
    writeBytes(dir.filePath("QZ-N5_150428.ZPK"), "x");
    QCOMPARE(uniqueNumberedFilePath(dir, base, suffix, 0),
             dir.absoluteFilePath("QZ-N5_150428(2).ZPK"));
    writeBytes(dir.filePath("QZ-N5_150428(2).ZPK"), "x");
    QCOMPARE(uniqueNumberedFilePath(dir, base, suffix, 0),
             dir.absoluteFilePath("QZ-N5_150428(3).ZPK"));
    QCOMPARE(uniqueNumberedFileName(dir, base, suffix, 0), QStringLiteral("QZ-N5_150428(3).ZPK"));
    // Without the create flag nothing was taken.
    QVERIFY(!QFile::exists(dir.filePath("QZ-N5_150428(3).ZPK")));
}

void TestFileUtils::numberedNameCreatesEmptyFile()
{
    const QDir dir(m_dir->path());
    // With the create flag 1 the returned name is already reserved on disk by an empty file, so a
    // caller opens an existing file rather than a new one.
    const QString first = uniqueNumberedFilePath(dir, "take", ".bin", 1);
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("take.bin"));
    QVERIFY(QFileInfo(first).isFile());
    QCOMPARE(QFileInfo(first).size(), 0);
    // The created file takes the name, so the next call moves on.
    QCOMPARE(uniqueNumberedFileName(dir, "take", ".bin", 1), QStringLiteral("take(2).bin"));
}

void TestFileUtils::uuidNames_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("pattern");
    // Prefix and hex digits together fill eight characters: 1 + 7, 0 + 8 and 2 + 6 in these rows.
    // The prefix comes out in upper case ("ab" gives "AB"), while the suffix keeps its case and is
    // passed without a dot.
    QTest::newRow("underscore prefix") << "_" << "WV7" << "_[0-9A-F]{7}\\.WV7";
    QTest::newRow("no prefix") << "" << "tmp" << "[0-9A-F]{8}\\.tmp";
    QTest::newRow("lower-case prefix") << "ab" << "dummy" << "AB[0-9A-F]{6}\\.dummy";
}

void TestFileUtils::uuidNames()
{
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, pattern);
    const QDir dir(m_dir->path());
    // Anchoring makes the pattern cover the whole name; otherwise a longer name that merely
    // contains a match would pass.
    const QRegularExpression expected(QRegularExpression::anchoredPattern(pattern));

    const QString path = uniqueUuidFilePath(dir, suffix, 0, prefix);
    QCOMPARE(QFileInfo(path).absolutePath(), dir.absolutePath());
    QVERIFY2(expected.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
    QVERIFY(!QFile::exists(path));

    // The flag 1 creates the file, whereas the call with 0 above leaves the disk untouched. The
    // path variant returns a full path and this one the bare name, hence dir.filePath() in the
    // checks.
    const QString created = uniqueUuidFileName(dir, suffix, 1, prefix);
    QVERIFY2(expected.match(created).hasMatch(), qPrintable(created));
    QVERIFY(QFileInfo(dir.filePath(created)).isFile());
    QCOMPARE(QFileInfo(dir.filePath(created)).size(), 0);
}

void TestFileUtils::copyIntoFolderRefusesBadArguments()
{
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkdir("source-folder"));
    QVERIFY(dir.mkdir("target"));
    writeBytes(dir.filePath("file.txt"), "content");

    // A folder as source, a missing source and a missing target are each refused. The target is
    // not created on demand, which the last check confirms.
    QVERIFY(!copyFileIntoFolder(dir.filePath("source-folder"), dir.filePath("target")));
    QVERIFY(!copyFileIntoFolder(dir.filePath("missing.txt"), dir.filePath("target")));
    QVERIFY(!copyFileIntoFolder(dir.filePath("file.txt"), dir.filePath("no-such-folder")));
    // A file given as the target folder is no folder either.
    QVERIFY(!copyFileIntoFolder(dir.filePath("file.txt"), dir.filePath("file.txt")));
    QVERIFY(QDir(dir.filePath("target")).isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("no-such-folder")));
}

void TestFileUtils::copyIntoFolderNeverOverwrites()
{
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkdir("target"));
    const QDir target(dir.filePath("target"));
    writeBytes(dir.filePath("a.b.c"), "new");
    writeBytes(target.filePath("a.b.c"), "old");

    QVERIFY(copyFileIntoFolder(dir.filePath("a.b.c"), target.path()));
    QCOMPARE(readBytes(target.filePath("a.b.c")), QByteArray("old"));
    // The number goes before the first dot, not the last: a.b.c becomes a(2).b.c. A copy onto a
    // taken name still succeeds, so callers can't assume that the target carries the source's
    // name.
    QCOMPARE(readBytes(target.filePath("a(2).b.c")), QByteArray("new"));

    QVERIFY(copyFileIntoFolder(dir.filePath("a.b.c"), target.path()));
    QCOMPARE(readBytes(target.filePath("a(3).b.c")), QByteArray("new"));
    QCOMPARE(readBytes(target.filePath("a.b.c")), QByteArray("old"));
}

void TestFileUtils::copyVariants()
{
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkdir("target"));
    const QDir target(dir.filePath("target"));
    writeBytes(dir.filePath("one.ZSY"), "1");
    writeBytes(dir.filePath("two.ZSY"), "2");
    writeBytes(dir.filePath("plain"), "3");

    // Two overloads with opposite argument order: here the source folder and name come first and
    // the target is a path, while in the next call the target folder comes first and the source is
    // a path.
    QVERIFY(copyFileIntoFolder(dir, "one.ZSY", target.path()));
    QVERIFY(copyFileIntoFolder(target, dir.filePath("two.ZSY")));
    // A name without a dot gets a target name ending in a dot.
    QVERIFY(copyFileIntoFolder(dir.filePath("plain"), target.path()));
    // A missing entry doesn't stop the list. Both names are already taken in the target, so the
    // copies land as one(2).ZSY and two(2).ZSY, and the second of them proves that the entry after
    // the missing one was still reached.
    copyFilesIntoFolder(target, {dir.filePath("one.ZSY"), dir.filePath("missing"), dir.filePath("two.ZSY")});

    QStringList expected{"one.ZSY", "one(2).ZSY", "two.ZSY", "two(2).ZSY", "plain."};
    // Listed by name, "one(2).ZSY" comes before "one.ZSY" because "(" sorts before ".", so the
    // readable order above has to be sorted before comparing.
    expected.sort();
    QCOMPARE(target.entryList(QDir::Files, QDir::Name), expected);
    QCOMPARE(readBytes(target.filePath("two(2).ZSY")), QByteArray("2"));
}

void TestFileUtils::removeContentsKeepsHiddenAndLinks()
{
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkpath("outside"));
    writeBytes(dir.filePath("outside/precious.txt"), "keep");
    QVERIFY(dir.mkpath("folder/sub/deeper"));
    QVERIFY(dir.mkpath("folder/keeper"));
    writeBytes(dir.filePath("folder/visible.txt"), "x");
    writeBytes(dir.filePath("folder/.hidden-top"), "x");
    writeBytes(dir.filePath("folder/sub/deeper/file.txt"), "x");
    writeBytes(dir.filePath("folder/keeper/.hidden"), "x");
    // One link leads to a folder and sits at the top level; the other leads to a file and sits one
    // level down. Following either while deleting would destroy outside/precious.txt.
    QVERIFY(QFile::link(dir.absoluteFilePath("outside"), dir.filePath("folder/link-to-outside")));
    QVERIFY(QFile::link(dir.absoluteFilePath("outside/precious.txt"), dir.filePath("folder/sub/file-link")));

    removeDirectoryContents(QDir(dir.filePath("folder")));

    QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
    QVERIFY(!QFile::exists(dir.filePath("folder/visible.txt")));
    QVERIFY(QFile::exists(dir.filePath("folder/.hidden-top")));
    // The folder "keeper" stays because it still holds a hidden file, whereas sub/deeper, which
    // held just a visible file, is gone. Clearing a folder thus doesn't promise an empty one.
    QVERIFY(QFile::exists(dir.filePath("folder/keeper/.hidden")));
    QVERIFY(!QFile::exists(dir.filePath("folder/sub/deeper")));
    QCOMPARE(readBytes(dir.filePath("outside/precious.txt")), QByteArray("keep"));
    QVERIFY(QFileInfo(dir.filePath("outside")).isDir());
}

void TestFileUtils::renameRefusesUnsafeNames_data()
{
    // The second column is the expected return value of renameFile().
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("renamed");
    // A single character is refused and "ab" is accepted, so the shortest accepted name in this
    // table has two characters. Leading dots don't count towards a usable name, as ".x" and "..x"
    // show.
    QTest::newRow("one character") << "x" << false;
    QTest::newRow("dot and one character") << ".x" << false;
    QTest::newRow("two dots and one character") << "..x" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("con") << "con" << false;
    QTest::newRow("CON") << "CON" << false;
    QTest::newRow("colon") << "a:b.ZSY" << false;
    QTest::newRow("question mark") << "what?.ZSY" << false;
    QTest::newRow("leading dot") << ".hidden.ZSY" << false;
    QTest::newRow("tab") << "a\tb.ZSY" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("two characters") << "ab" << true;
    QTest::newRow("ordinary name") << "My Tone 01.ZSY" << true;
}

void TestFileUtils::renameRefusesUnsafeNames()
{
    QFETCH(QString, newName);
    QFETCH(bool, renamed);
    const QDir dir(m_dir->path());
    const QString oldPath = dir.filePath("original.ZSY");
    writeBytes(oldPath, "data");
    // For the empty name and for "." this path denotes the folder itself rather than an entry in
    // it.
    const QString newPath = dir.filePath(newName);

    QCOMPARE(renameFile(oldPath, newPath), renamed);
    // After a refusal the original must still be there under its old name. The listing below
    // includes hidden files, since a wrongly accepted ".x" would not appear in a plain one.
    QCOMPARE(QFile::exists(oldPath), !renamed);
    if (renamed)
        QCOMPARE(readBytes(newPath), QByteArray("data"));
    else
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList{"original.ZSY"});
}

void TestFileUtils::renameKeepsExistingTarget()
{
    const QDir dir(m_dir->path());
    writeBytes(dir.filePath("first.ZSY"), "first");
    writeBytes(dir.filePath("second.ZSY"), "second");
    // The system's own rename call on Unix replaces an existing target silently, so the refusal
    // has to come from the code under test or from Qt. Both contents are read back to show that
    // neither file was touched.
    QVERIFY(!renameFile(dir.filePath("first.ZSY"), dir.filePath("second.ZSY")));
    QCOMPARE(readBytes(dir.filePath("first.ZSY")), QByteArray("first"));
    QCOMPARE(readBytes(dir.filePath("second.ZSY")), QByteArray("second"));
}

void TestFileUtils::writePermissions()
{
    const QString path = QDir(m_dir->path()).filePath("card.wav");
    writeBytes(path, "x");
    // Write access for group and others is switched on first. Otherwise a function that cleared
    // just the owner's bit could pass where those two were already off.
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteGroup | QFile::WriteOther));

    makeFileHiddenAndReadOnly(path);
    // The "user" bits say what this process may do, not what the file allows.
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    QCOMPARE(QFile::permissions(path) & writeBits, QFile::Permissions());
    QVERIFY(QFile::permissions(path) & QFile::ReadOwner);

    makeFileVisibleAndWritable(path);
    // The way back is checked for the owner's write bit alone; nothing here says that group and
    // others regain theirs.
    QVERIFY(QFile::permissions(path) & QFile::WriteOwner);
    QVERIFY(QFile::exists(path));
}

void TestFileUtils::diskSpace()
{
    // Two levels of the path are missing, and both figures are 0. A caller can't tell this from a
    // full disk by freeBytes() alone, but totalBytes() differs.
    const DiskSpaceInfo missing(QDir(QDir(m_dir->path()).filePath("missing/deeper")));
    QCOMPARE(missing.freeBytes(), quint64(0));
    QCOMPARE(missing.totalBytes(), quint64(0));

    const DiskSpaceInfo existing{QDir(m_dir->path())};
    QVERIFY(existing.totalBytes() > 0);
    QVERIFY(existing.freeBytes() <= existing.totalBytes());
}

void TestFileUtils::diskSpaceQueryReplaced()
{
    const QDir folder(m_dir->path());
    QDir asked;
    // The replacement is installed through a static function, not on an object, so it acts on
    // DiskSpaceInfo objects constructed afterwards. It records the folder it is asked about, which
    // shows that the folder arrives unchanged.
    DiskSpaceInfo::setQuery([&asked](const QDir &f) {
        asked = f;
        return DiskSpaceInfo::Space{100, 4000};
    });
    const DiskSpaceInfo replaced(folder);
    QCOMPARE(replaced.freeBytes(), quint64(100));
    QCOMPARE(replaced.totalBytes(), quint64(4000));
    QCOMPARE(asked, folder);

    // An empty function brings the real volume query back. The faked total was 4000 bytes, so a
    // total above 4000 shows that the fake is no longer answering.
    DiskSpaceInfo::setQuery({});
    const DiskSpaceInfo restored(folder);
    QCOMPARE(restored.totalBytes(), DiskSpaceInfo::queryVolume(folder).totalBytes);
    QVERIFY(restored.totalBytes() > 4000);
}

void TestFileUtils::drivesAndLabels()
{
    const QFileInfoList roots = drives();
    QStringList paths;
    for (const QFileInfo &root : roots) {
        QVERIFY2(root.isDir(), qPrintable(root.filePath()));
        // Kernel file systems such as /proc are mounted too, but offer no storage and must not be
        // listed as drives.
        QVERIFY2(!root.filePath().startsWith("/proc") && !root.filePath().startsWith("/sys"),
                 qPrintable(root.filePath()));
        paths.append(root.absoluteFilePath());
    }
    // The root file system is a real volume on every machine.
    QVERIFY2(paths.contains(QStringLiteral("/")), qPrintable(paths.join(u' ')));

    // Labels are those the system reports, for the volume and for a path on it.
    bool anyLabel = false;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Volumes without a name are passed over, and on many machines that leaves none. The
        // message after the loop then records that the comparison never ran, as the test would
        // otherwise pass without a word.
        if (!volume.isValid() || volume.name().isEmpty())
            continue;
        anyLabel = true;
        QCOMPARE(volumeLabel(volume.rootPath()), volume.name());
    }
    if (!anyLabel)
        qInfo("no mounted volume has a label here; label reads were compared on none");
    QCOMPARE(volumeLabel(QDir(m_dir->path()).filePath("missing/deeper")), QString());
}

void TestFileUtils::workFolderIsPrivate()
{
    const QDir work = workFolder();
    // For a QDir, absolutePath() is the folder itself; for a QFileInfo it is the parent. The line
    // therefore says that the work folder is a direct child of the cache folder.
    QCOMPARE(QFileInfo(work.absolutePath()).absolutePath(), QDir(m_cache.path()).absolutePath());
    QVERIFY(!work.exists()); // naming it creates nothing

    const QDir source(m_dir->path());
    writeBytes(source.filePath("tone.ZSY"), "tone");
    // The directories "some/where" don't exist. The copy works because just the last part of the
    // name, tone.ZSY, is used, both for finding the file in the source folder and for naming it in
    // the work folder.
    const QString copied = copyToWorkFolder(source, "some/where/tone.ZSY");
    QCOMPARE(copied, work.absoluteFilePath("tone.ZSY"));
    QCOMPARE(readBytes(copied), QByteArray("tone"));
    const QFile::Permissions everyone = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Masking with the six bits for group and others must leave nothing: the folder is open to its
    // owner alone.
    QCOMPARE(QFile::permissions(work.absolutePath()) & everyone, QFile::Permissions());

    // An existing file of that name is not replaced.
    writeBytes(source.filePath("tone.ZSY"), "changed");
    // Unlike copyFileIntoFolder(), which picks a numbered name, this copy fails when the name is
    // taken and reports that with an empty string. Callers must test the result before using it as
    // a path.
    QCOMPARE(copyToWorkFolder(source, "tone.ZSY"), QString());
    QCOMPARE(readBytes(copied), QByteArray("tone"));
    QCOMPARE(copyToWorkFolder(source, ".."), QString());

    // The name has the form of a UUID name without prefix, eight hex digits and the suffix tmp,
    // and the file already exists on return.
    const QString temp = newWorkFile();
    QVERIFY(QRegularExpression("^[0-9A-F]{8}\\.tmp$").match(QFileInfo(temp).fileName()).hasMatch());
    QVERIFY(QFileInfo(temp).isFile());

    // Clearing removes the folder itself, not just its contents. The next test depends on that,
    // because a link can't be created at a path that is still occupied.
    clearWorkFolder();
    QVERIFY(!work.exists());
    QCOMPARE(readBytes(source.filePath("tone.ZSY")), QByteArray("changed"));
}

void TestFileUtils::workFolderRefusesPlantedLink()
{
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkdir("planted"));
    writeBytes(dir.filePath("planted/victim.txt"), "keep");
    writeBytes(dir.filePath("tone.ZSY"), "tone");
    const QString work = workFolder().absolutePath();
    QVERIFY(QFile::link(dir.absoluteFilePath("planted"), work));
    // A failing check returns from the function early. The guard then still takes the link away,
    // so that later tests don't find it where the work folder belongs.
    auto removeLink = qScopeGuard([&work] { QFile::remove(work); });

    // With a link in place of the folder, neither a copy nor a new file may go through it. Both
    // calls answer with an empty string, and the folder behind the link keeps its single file.
    QCOMPARE(copyToWorkFolder(dir, "tone.ZSY"), QString());
    QVERIFY(!QFile::exists(dir.filePath("planted/tone.ZSY")));
    QCOMPARE(newWorkFile(), QString());
    QCOMPARE(QDir(dir.filePath("planted")).entryList(QDir::Files), QStringList{"victim.txt"});
    clearWorkFolder();
    QCOMPARE(readBytes(dir.filePath("planted/victim.txt")), QByteArray("keep"));

    // From here the removal is done openly so that its result can be checked. QFile::remove
    // deletes the link and not its target, and it succeeds only if clearWorkFolder() left the link
    // in place.
    removeLink.dismiss();
    QVERIFY(QFile::remove(work));
}

void TestFileUtils::makeDirCreatesParents()
{
    const QDir base(m_dir->path());
    const QDir made = makeDir(base.filePath(QStringLiteral("a/b/c")));
    QVERIFY(made.exists());
    QCOMPARE(made.absolutePath(), base.absoluteFilePath(QStringLiteral("a/b/c")));
    // An existing folder is taken as it is.
    QVERIFY(makeDir(base.filePath(QStringLiteral("a"))).exists());
    // A path that cannot be a folder still gives its directory value.
    QFile file(base.filePath(QStringLiteral("plain")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // "plain" is a file, so no folder can be made below it. The failure shows just in exists(),
    // which callers have to ask because makeDir() returns a QDir either way.
    QVERIFY(!makeDir(file.fileName() + QStringLiteral("/sub")).exists());
}

void TestFileUtils::cardAudioFolderName()
{
    QCOMPARE(sdAudioFolderName(), QStringLiteral("MUSICDAT"));
}

void TestFileUtils::workFolderOfAnotherUserIsRefused()
{
    const QDir source(m_dir->path());
    writeBytes(source.filePath("tone.ZSY"), "tone");
    const QString work = workFolder().absolutePath();
    QVERIFY(QDir().mkpath(work));
    // The folder is taken back before it is removed. The guard also runs when the test is skipped;
    // the folder then still belongs to this user, and setting the same owner again does no harm.
    const auto removeWork = qScopeGuard([&work] {
        if (::chown(QFile::encodeName(work).constData(), ::geteuid(), ::getegid()) == 0)
            QDir(work).removeRecursively();
    });
    // Only root can hand a folder to another user ("nobody").
    if (::chown(QFile::encodeName(work).constData(), 65534, 65534) != 0)
        QSKIP("cannot give the work folder another owner here (needs root)");

    // Root can write into a folder whoever owns it, so an empty result here can't come from a
    // denied write: the owner must have been looked at first.
    QCOMPARE(copyToWorkFolder(source, "tone.ZSY"), QString());
    QCOMPARE(newWorkFile(), QString());
    QVERIFY(QDir(work).entryList(QDir::Files).isEmpty());
}

void TestFileUtils::filterSuffixIsAppendedWhenMissing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("saved");
    QTest::newRow("typed bare") << "/d/MyGig" << "Package Files (*.ZPK)" << "/d/MyGig.ZPK";
    // A suffix that was typed wins, even when it differs from the filter's.
    QTest::newRow("own suffix") << "/d/Take.zal" << "Package Files (*.ZPK)" << "/d/Take.zal";
    QTest::newRow("plain filter") << "/d/Take" << "*.ZAL" << "/d/Take.ZAL";
    // Just the last path component is searched for a dot; the one in "d.x" belongs to the folder.
    QTest::newRow("dot in folder") << "/d.x/Take" << "*.ZAL" << "/d.x/Take.ZAL";
    // Two different suffixes leave the choice open, so nothing is appended. In the next row ZPF
    // and zpf count as one suffix, and the spelling that comes first is used.
    QTest::newRow("two suffixes") << "/d/Take" << "Data (*.ZAL *.ZPK)" << "/d/Take";
    QTest::newRow("one suffix in both cases") << "/d/Take" << "Data (*.ZPF *.zpf)" << "/d/Take.ZPF";
    QTest::newRow("no suffix named") << "/d/Take" << "*." << "/d/Take";
    // An empty path stays empty. Appending here would turn a cancelled dialog into a file called
    // ".ZAL".
    QTest::newRow("cancelled") << "" << "*.ZAL" << "";
}

void TestFileUtils::filterSuffixIsAppendedWhenMissing()
{
    QFETCH(QString, path);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    QCOMPARE(withFilterSuffix(path, filter), saved);
}

QTEST_GUILESS_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
