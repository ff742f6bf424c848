/*
 * Checks how tone editor settings are named, loaded, corrected and saved across two INI files, a
 * main one and a user one beside it. Constructing an enabled ToneEditorSettings reads both files,
 * fills its cache with defaults for what is absent or unusable, and writes the result back. A
 * typical test therefore prepares files in a temporary folder, constructs an instance and compares
 * its cache with what is on disk. Later changes are made directly in the public cache and reach
 * the files through save(). A disabled instance keeps the cache but has no paths and writes
 * nothing.
 */
#include "testfiles.h"
#include "toneeditorsettings.h"
#include "writefailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman::sysex;
using kez::ted::data::ToneEditorSettings;

namespace {

// Each category has seven keys, five kept in the main file and two in the user file. With 29
// categories that makes 145 main keys and 58 user keys.
constexpr int CategoryCount = 29;
// These keys belong to no category and sit in the user file, which so holds 10 + 58 = 68 keys. The
// cache holds both files' keys together, 213 in all.
constexpr int EditorWideKeyCount = 10;

} // namespace

// Qt Test takes the rows of a test from the slot of the same name ending in _data, and calls
// init() before each row, not just once per test.
class TestToneEditorSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void categoryKey_data();
    void categoryKey();
    void disabledInstanceTouchesNoFile();
    void firstRunWritesEveryDefault();
    void changedValuesSurvive();
    void damagedFilesGiveDefaults_data();
    void damagedFilesGiveDefaults();
    void slotCountsStayWithinTheCategory_data();
    void slotCountsStayWithinTheCategory();
    void emptyPathUsesProgramName();
    void createInstanceSetsGlobal();
    void failedSaveKeepsTheOldFiles_data();
    void failedSaveKeepsTheOldFiles();

private:
    QString filePath(const QString &name) const { return m_dir->filePath(name); }
    // Owns the folder of the current row. Replacing the pointer deletes the previous folder with
    // its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A new folder for each row lets the tests reuse the name te.ini without finding settings left by
// an earlier row.
void TestToneEditorSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestToneEditorSettings::categoryKey_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("key");
    QTest::newRow("tone preset list") << int(PS::Tone) << 1 << "Tone_PresetList";
    // Items run from 0 to 6. A number on either side of that range gives the bare category prefix,
    // not an empty key.
    QTest::newRow("tone item 7") << int(PS::Tone) << 7 << "Tone_";
    QTest::newRow("tone item -1") << int(PS::Tone) << -1 << "Tone_";
    QTest::newRow("layer tone last item") << int(PS::LayerTone) << 6 << "LayerTone_ConstPresetData";
    QTest::newRow("system directory") << int(PS::System) << 0 << "System_Directory";
    // PS::None has an empty name, so the underscore comes first in the key.
    QTest::newRow("no category") << int(PS::None) << 3 << "_PresetNumber";
}

void TestToneEditorSettings::categoryKey()
{
    QFETCH(int, category);
    QFETCH(int, item);
    QFETCH(QString, key);
    QCOMPARE(ToneEditorSettings::categoryKey(PS::Category(category), item), key);
}

void TestToneEditorSettings::disabledInstanceTouchesNoFile()
{
    // The working folder is moved into the empty temporary one, so that a file written under a
    // relative name would land where the last check looks for it.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    {
        // The instance lives in its own block so that its destructor has run, too, before the
        // folder is checked for files.
        ToneEditorSettings settings(QString(), false);
        settings.load();
        settings.cache[QStringLiteral("ToneSyncPart")] = 2;
        settings.save();
        QVERIFY(!settings.isEnabled());
        QVERIFY(settings.iniPath().isEmpty());
        QVERIFY(settings.userIniPath().isEmpty());

        // Indexing a non-const cache inserts the missing key with an invalid QVariant. The key is
        // therefore present afterwards, and it converts to an empty string, 0 and false.
        const QVariant unknown = settings.cache[QStringLiteral("Tone_PresetList")];
        QVERIFY(settings.cache.contains(QStringLiteral("Tone_PresetList")));
        QCOMPARE(unknown.toString(), QString());
        QCOMPARE(unknown.toInt(), 0);
        QCOMPARE(unknown.toBool(), false);
        QCOMPARE(settings.cache.value(QStringLiteral("ToneSyncPart")).toInt(), 2);
    }
    // The old working folder is restored before the temporary one is deleted, as some systems
    // refuse to remove a folder that is in use.
    QVERIFY(QDir::setCurrent(previous));
    // Hidden entries are counted as well, so a leftover file whose name starts with a dot would
    // also fail the check.
    QVERIFY(QDir(m_dir->path()).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden));
}

void TestToneEditorSettings::firstRunWritesEveryDefault()
{
    const QString iniPath = filePath(QStringLiteral("te.ini"));
    // The main file exists but is empty, so the values found later can only be defaults.
    writeBytes(iniPath, QByteArray());
    const ToneEditorSettings settings(iniPath, true);
    QCOMPARE(settings.iniPath(), QFileInfo(iniPath).absoluteFilePath());
    QCOMPARE(settings.userIniPath(), filePath(QStringLiteral("te.user.ini")));

    // The files are read with separate QSettings objects, which shows what is really on disk and
    // not just what the cache holds.
    const QSettings main(settings.iniPath(), QSettings::IniFormat);
    const QSettings user(settings.userIniPath(), QSettings::IniFormat);
    // The exact totals catch a missing key as well as one written to the wrong file. The checks by
    // name below would not notice an extra key.
    QCOMPARE(main.allKeys().size(), CategoryCount * 5);
    QCOMPARE(user.allKeys().size(), EditorWideKeyCount + CategoryCount * 2);

    QCOMPARE(main.value("Tone_Directory").toString(), QStringLiteral("Data"));
    QCOMPARE(main.value("Tone_PresetNumber").toInt(), 626);
    QCOMPARE(main.value("Tone_UserNumber").toInt(), 3);
    QCOMPARE(main.value("WaveParam_PresetNumber").toInt(), 1520);
    QCOMPARE(main.value("Tone_PresetList").toString(), QStringLiteral("List/PresetTone.lst"));
    QCOMPARE(main.value("Drum_UserList").toString(), QStringLiteral("List/UserDrum.lst"));
    QVERIFY(!main.contains("Tone_GenerateSource"));
    QVERIFY(!main.contains("SourceOutputPath"));

    QCOMPARE(user.value("Tone_GenerateSource").toBool(), true);
    QCOMPARE(user.value("LcdController_ConstPresetData").toBool(), true);
    QCOMPARE(user.value("SourceOutputPath").toString(), QStringLiteral("Source"));
    QCOMPARE(user.value("LfoWaveListPath").toString(), QStringLiteral("List/lfowave.lst"));
    QCOMPARE(user.value("TableListPath").toString(), QStringLiteral("List/table.lst"));
    QCOMPARE(user.value("FilterTableListPath").toString(), QStringLiteral("List/filter_table.lst"));
    QCOMPARE(user.value("DspListPath").toString(), QStringLiteral("List/DSP/dsp.lst"));
    QCOMPARE(user.value("ToneSyncPart").toInt(), 0);
    // An empty string is also what an absent key gives. That MidiThru is really written follows
    // only from the key total above.
    QCOMPARE(user.value("MidiThru").toString(), QString());
    QVERIFY(!user.contains("Tone_Directory"));

    QCOMPARE(settings.cache.value(QStringLiteral("Tone_PresetNumber")).toInt(), 626);
    QCOMPARE(settings.cache.size(), CategoryCount * 7 + EditorWideKeyCount);
}

void TestToneEditorSettings::changedValuesSurvive()
{
    const QString iniPath = filePath(QStringLiteral("te.ini"));
    writeBytes(iniPath, QByteArray());
    {
        ToneEditorSettings settings(iniPath, true);
        // The edits touch both files: ToneSyncPart and Tone_GenerateSource belong to the user
        // file, Synth_Directory to the main one. The directory has a non-ASCII letter to test the
        // text encoding.
        settings.cache[QStringLiteral("ToneSyncPart")] = 3;
        settings.cache[QStringLiteral("Synth_Directory")] = QStringLiteral(u"Sätze");
        settings.cache[QStringLiteral("Tone_GenerateSource")] = false;
        // A key outside the known set may sit in the cache, but save() must not write it to either
        // file.
        settings.cache[QStringLiteral("NotAKey")] = QStringLiteral("x");
        settings.cache.remove(QStringLiteral("MidiInDevice"));
        settings.save();
        // save() puts a removed known key back into the cache, so that code reading the cache
        // later still finds it.
        QVERIFY(settings.cache.contains(QStringLiteral("MidiInDevice")));
    }
    // A second instance starts with its own cache, so the values compared here have passed through
    // the files.
    const ToneEditorSettings again(iniPath, true);
    QCOMPARE(again.cache.value(QStringLiteral("ToneSyncPart")).toInt(), 3);
    QCOMPARE(again.cache.value(QStringLiteral("Synth_Directory")).toString(), QStringLiteral(u"Sätze"));
    QCOMPARE(again.cache.value(QStringLiteral("Tone_GenerateSource")).toBool(), false);
    QCOMPARE(again.cache.value(QStringLiteral("MidiInDevice")).toString(), QString());
    QVERIFY(!again.cache.contains(QStringLiteral("NotAKey")));
    QVERIFY(!QSettings(iniPath, QSettings::IniFormat).contains("NotAKey"));
    QVERIFY(!QSettings(again.userIniPath(), QSettings::IniFormat).contains("NotAKey"));
}

void TestToneEditorSettings::damagedFilesGiveDefaults_data()
{
    // When true, a folder takes the user file's name, so that path can be neither read nor written
    // as a file.
    QTest::addColumn<bool>("userFileIsFolder");
    QTest::addColumn<QByteArray>("mainBytes");

    QByteArray garbage;
    for (int round = 0; round < 64; ++round) {
        // As 7 is odd, i * 7 runs through all 256 byte values in each round. The 64 rounds start
        // at different offsets and give 16384 bytes, and a mebibyte of opening brackets follows.
        for (int i = 0; i < 256; ++i)
            garbage += char((i * 7 + round) & 0xff);
    }
    garbage += QByteArray(1024 * 1024, '[');
    QTest::newRow("unreadable user file") << true << QByteArray("[General]\nTone_Directory=Mine\n");
    QTest::newRow("garbage main file") << false << garbage;
}

void TestToneEditorSettings::damagedFilesGiveDefaults()
{
    QFETCH(bool, userFileIsFolder);
    QFETCH(QByteArray, mainBytes);

    const QString iniPath = filePath(QStringLiteral("te.ini"));
    writeBytes(iniPath, mainBytes);
    if (userFileIsFolder)
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("te.user.ini")));

    const ToneEditorSettings settings(iniPath, true);
    QCOMPARE(settings.cache.value(QStringLiteral("Tone_GenerateSource")).toBool(), true);
    QCOMPARE(settings.cache.value(QStringLiteral("LfoWaveListPath")).toString(),
             QStringLiteral("List/lfowave.lst"));
    QCOMPARE(settings.cache.value(QStringLiteral("Tone_PresetNumber")).toInt(), 626);
    // Damage to one file must not cost the values of the other. With the user file blocked, the
    // main file is still intact, so its directory Mine is kept. With a garbage main file the
    // default Data applies.
    const QString expectedDirectory = userFileIsFolder ? QStringLiteral("Mine") : QStringLiteral("Data");
    QCOMPARE(settings.cache.value(QStringLiteral("Tone_Directory")).toString(), expectedDirectory);
}

void TestToneEditorSettings::slotCountsStayWithinTheCategory_data()
{
    // Tone has 626 preset and 3 user slots.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("count");
    QTest::newRow("fewer kept") << QByteArray("Tone_PresetNumber=12") << "Tone_PresetNumber" << 12;
    QTest::newRow("none kept") << QByteArray("Tone_UserNumber=0") << "Tone_UserNumber" << 0;
    QTest::newRow("the real count") << QByteArray("Tone_UserNumber=3") << "Tone_UserNumber" << 3;
    // The built-in count is both the default and the upper limit, so 4 user slots come down to 3
    // while 0 and 12 pass unchanged.
    QTest::newRow("more capped") << QByteArray("Tone_UserNumber=4") << "Tone_UserNumber" << 3;
    // 4000000000 does not fit a 32-bit int. It must still be capped like any large count and not
    // wrap to a negative number.
    QTest::newRow("huge capped") << QByteArray("Tone_PresetNumber=4000000000") << "Tone_PresetNumber" << 626;
    QTest::newRow("negative gives default") << QByteArray("Tone_UserNumber=-5") << "Tone_UserNumber" << 3;
    QTest::newRow("text gives default") << QByteArray("Tone_PresetNumber=many") << "Tone_PresetNumber" << 626;
}

void TestToneEditorSettings::slotCountsStayWithinTheCategory()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(int, count);
    const QString iniPath = filePath(QStringLiteral("te.ini"));
    // QSettings stores keys without a group under [General], so the line is read back as the plain
    // key.
    writeBytes(iniPath, "[General]\n" + line + "\n");
    const ToneEditorSettings settings(iniPath, true);
    QCOMPARE(settings.cache.value(key).toInt(), count);
    // The corrected count is also written back during construction. For Tone_UserNumber=4 the file
    // itself holds 3 afterwards.
    QCOMPARE(QSettings(iniPath, QSettings::IniFormat).value(key).toInt(), count);
}

void TestToneEditorSettings::emptyPathUsesProgramName()
{
    // Named after the program running the test, whichever program that is.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // baseName() stops at the first dot of the program's name, so only the part before it goes
    // into both settings names.
    const QString base = program.absolutePath() + QLatin1Char('/') + program.baseName();
    const QString mainPath = base + QStringLiteral(".ini");
    const QString userPath = base + QStringLiteral(".user.ini");
    // Files left by an earlier run would make the exists checks pass without proof. The results
    // are not checked because normally there is nothing to remove.
    QFile::remove(mainPath);
    QFile::remove(userPath);
    {
        const ToneEditorSettings settings(QString(), true);
        QCOMPARE(settings.iniPath(), mainPath);
        QCOMPARE(settings.userIniPath(), userPath);
        QVERIFY(QFileInfo::exists(mainPath));
        QVERIFY(QFileInfo::exists(userPath));
    }
    // The two files lie beside the program and not in the temporary folder, so the test has to
    // remove them itself.
    QVERIFY(QFile::remove(mainPath));
    QVERIFY(QFile::remove(userPath));
}

void TestToneEditorSettings::createInstanceSetsGlobal()
{
    const QString iniPath = filePath(QStringLiteral("global.ini"));
    writeBytes(iniPath, QByteArray());
    ToneEditorSettings *first = ToneEditorSettings::createInstance(iniPath);
    QCOMPARE(kez::ted::data::g_toneEditorSettings, first);
    QVERIFY(first->isEnabled());
    QCOMPARE(first->userIniPath(), filePath(QStringLiteral("global.user.ini")));
    QVERIFY(QFileInfo::exists(first->userIniPath()));

    // A second call for the same path makes the global point to the newly returned instance, which
    // must be loaded and ready for use.
    ToneEditorSettings *second = ToneEditorSettings::createInstance(iniPath);
    QCOMPARE(kez::ted::data::g_toneEditorSettings, second);
    QCOMPARE(second->cache.value(QStringLiteral("Dsp_Directory")).toString(), QStringLiteral("Data"));
    // The global is cleared so that it does not point to this test's instance in the tests that
    // follow.
    kez::ted::data::g_toneEditorSettings = nullptr;
}

void TestToneEditorSettings::failedSaveKeepsTheOldFiles_data()
{
    addWriteFailureRows();
}

// A save that fails must leave both files byte for byte as they were, leave no extra file behind,
// and keep the changed values in the cache for another attempt.
void TestToneEditorSettings::failedSaveKeepsTheOldFiles()
{
    QFETCH(WriteFailure, failure);
    const QString iniPath = filePath(QStringLiteral("te.ini"));
    writeBytes(iniPath, QByteArray());
    ToneEditorSettings settings(iniPath, true);
    const QByteArray oldMain = readBytes(iniPath);
    const QByteArray oldUser = readBytes(settings.userIniPath());
    // Empty contents would make the later comparisons pass trivially.
    QVERIFY(!oldMain.isEmpty() && !oldUser.isEmpty());
    // One change belongs to the user file and the other to the main file, so both would have to be
    // rewritten.
    settings.cache[QStringLiteral("ToneSyncPart")] = 5;
    settings.cache[QStringLiteral("Synth_Directory")] = QString(300, QLatin1Char('d'));
    {
        // The failure lasts only as long as this scope. The files are compared and the second save
        // is made after it has ended.
        WriteFailureScope scope(failure, m_dir->path());
        QZ_REQUIRE_WRITE_FAILURE(scope);
        QVERIFY(!settings.save());
    }
    QCOMPARE(readBytes(iniPath), oldMain);
    QCOMPARE(readBytes(settings.userIniPath()), oldUser);
    // Hidden files are listed too, so that a temporary file left by the failed save would show up.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"te.ini", "te.user.ini"}));
    // Nothing is set again before this call: the values from the failed attempt must still be in
    // the cache.
    QVERIFY(settings.save());
    QCOMPARE(ToneEditorSettings(iniPath, true).cache.value(QStringLiteral("ToneSyncPart")).toInt(), 5);
}

QTEST_GUILESS_MAIN(TestToneEditorSettings)
#include "tst_toneeditorsettings.moc"
