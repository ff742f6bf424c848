/*
 * Tests the Settings singleton against its INI file: defaults, loading with limits, saving, tab
 * geometry, folder creation and failing writes. The singleton and the settings file are shared by
 * all tests and never reset, so values written by one test reach the later ones. The order of the
 * slots therefore matters, and fileReadableByOtherTools() even expects values left by earlier
 * tests. A second QSettings object on the same file plays the part of a hand edit and also checks
 * what was written.
 */
#include "fileutils.h"
#include "settings.h"
#include "testfiles.h"
#include "writefailure.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace kez::dman::etc;

namespace {

// QSettings uses this as the folder part of the path, so the slashes give nested folders. The
// default data folders are built from it as well.
const QString Organization = QStringLiteral("VORNE/RUL/DadeDezozaN5");

// A second view of the settings file, as another part of the program or a
// hand edit would change it.
QSettings *openFile(QObject *parent)
{
    // The parent owns the object, so callers don't delete it. With the test object as parent it
    // lives until the end of the run.
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, Organization, "settings", parent);
}

// Prints the file's groups and keys as JSON, read the way other tools read INI files.
const char *const ConfigParserScript = R"(
import configparser, json, sys
parser = configparser.ConfigParser(interpolation=None, strict=False)
parser.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    parser.read_file(f)
print(json.dumps({s: dict(parser.items(s)) for s in parser.sections()}))
)";

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs first, while no settings file exists.
    void firstStartGivesDefaults();
    void loadLimitsAndKeepsHandEdits();
    void loadEmitsInOrder();
    void foreignValuesConvert();
    void detachableTabs();
    void detachableTabsAtOnce();
    void makePathCreatesOrReports();
    void fileReadableByOtherTools();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();

private:
    // One folder for the whole run, unlike a folder per test. It keeps the settings file alive
    // between the tests that build on each other.
    QTemporaryDir m_root;
};

void TestSettings::initTestCase()
{
    // The environment must be changed before the first Settings::instance() call, since the file
    // location and the default folders depend on it. If the folder could not be created, the tests
    // might touch the user's real settings.
    QVERIFY(m_root.isValid());
    // Keep the file and the documents folder inside this test.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath("config")));
    qputenv("HOME", QFile::encodeName(m_root.filePath("home")));
}

void TestSettings::firstStartGivesDefaults()
{
    Settings *settings = Settings::instance();
    QCOMPARE(Settings::instance(), settings);

    const QString base = QDir(myDocumentsPath()).absoluteFilePath(Organization);
    // Confirms that the documents folder really moved into the temporary one before anything else
    // relies on it.
    QVERIFY(base.startsWith(m_root.path()));
    QCOMPARE(settings->defaultMainDataDirectory, base + "/UserData");
    QCOMPARE(settings->defaultWaveDataDirectory, base + "/WaveData");
    QCOMPARE(settings->mainDataDirectory, settings->defaultMainDataDirectory);
    QCOMPARE(settings->waveDataDirectory, settings->defaultWaveDataDirectory);
    QVERIFY(settings->midiAutoSearch);
    QCOMPARE(settings->midiIn, QString());
    QCOMPARE(settings->midiOut, QString());
    QVERIFY(!settings->logEnabled);
    QCOMPARE(settings->lastConnectedModel, QString());
    QCOMPARE(settings->lastConnectedRevision, 0u);
    QCOMPARE(settings->sdCardDirectory, QString());

    QCOMPARE(settings->windowGeometry.size(), QSize(800, 600));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Comparing the centres checks the placement without depending on the screen size of the
    // machine.
    QCOMPARE(settings->windowGeometry.center(), available.center());

    const PhraseConvertSetting &phrase = settings->phraseConvertSetting;
    QCOMPARE(phrase.channel, 0u);
    QCOMPARE(phrase.start, 1u);
    QCOMPARE(phrase.end, 2u);
    QCOMPARE(phrase.validEvents.size(), 10);
    QCOMPARE(phrase.validEvents, PhraseConvertSetting::allEvents());

    // Reading creates neither the file nor the folders.
    QVERIFY(!QFile::exists(openFile(this)->fileName()));
    QVERIFY(!QFile::exists(base));
}

void TestSettings::loadLimitsAndKeepsHandEdits()
{
    QSettings *file = openFile(this);
    // Values out of range are cut on loading: Start 7 becomes 4 and End 5 becomes 2. Channel 20 is
    // taken over unchanged.
    file->setValue("PhraseConverter/Start", 7);
    file->setValue("PhraseConverter/End", 5);
    file->setValue("PhraseConverter/Channel", 20);
    file->setValue("Midi/LogEnabled", true);
    file->setValue("PhraseConverterValidEvent/Knob3", false);
    // Writes the values to disk so that load() below finds them there.
    file->sync();

    Settings *settings = Settings::instance();
    settings->load();
    QCOMPARE(settings->phraseConvertSetting.start, 4u);
    QCOMPARE(settings->phraseConvertSetting.end, 2u);
    QCOMPARE(settings->phraseConvertSetting.channel, 20u);
    QVERIFY(settings->logEnabled);
    // An event without a key counts as valid. Only Knob3 was stored as false, so it alone is
    // missing from the full set.
    QSet<PhraseConvertSetting::Event> expected = PhraseConvertSetting::allEvents();
    expected.remove(PhraseConvertSetting::Knob3);
    QCOMPARE(settings->phraseConvertSetting.validEvents, expected);

    // This change is in memory only. save() doesn't write LogEnabled, so the file must still say
    // true afterwards and a hand edit of this key survives.
    settings->logEnabled = false;
    settings->midiIn = "QZ-N5 MIDI 1";
    settings->save();
    // Saving a second time must give the same file, with the limited values and the hand edits
    // still in place.
    settings->save();

    QSettings *written = openFile(this);
    QCOMPARE(written->value("PhraseConverter/Start").toString(), QStringLiteral("4"));
    QCOMPARE(written->value("PhraseConverter/End").toString(), QStringLiteral("2"));
    QCOMPARE(written->value("PhraseConverter/Channel").toString(), QStringLiteral("20"));
    QCOMPARE(written->value("Midi/LogEnabled").toBool(), true);
    QCOMPARE(written->value("Midi/In").toString(), QStringLiteral("QZ-N5 MIDI 1"));
    QCOMPARE(written->value("PhraseConverterValidEvent/Knob3").toBool(), false);
    // save() writes a key for the valid events too, though the file had none for Knob4 before.
    QCOMPARE(written->value("PhraseConverterValidEvent/Knob4").toBool(), true);
}

void TestSettings::loadEmitsInOrder()
{
    Settings *settings = Settings::instance();
    QStringList emitted;
    // The returned lambda copies the name but refers to the local list. The singleton outlives
    // this function, so the connections must be cut before the list is gone, or a later load()
    // would write to a dead object.
    auto record = [&emitted](const char *name) { return [&emitted, name] { emitted << name; }; };
    QList<QMetaObject::Connection> connections{
        connect(settings, &Settings::loadedMainDataDirectory, this, record("main")),
        connect(settings, &Settings::loadedWaveDataDirectory, this, record("wave")),
        connect(settings, &Settings::loadedLastConnectedModel, this, record("model")),
        connect(settings, &Settings::loadedLastConnectedRevision, this, record("revision")),
        connect(settings, &Settings::loadedSdCardDirectory, this, record("card")),
        connect(settings, &Settings::loadedWindowGeometry, this, record("geometry")),
    };
    settings->load();
    for (const QMetaObject::Connection &connection : connections)
        disconnect(connection);
    QCOMPARE(emitted, (QStringList{"main", "wave", "model", "revision", "card", "geometry"}));
}

void TestSettings::foreignValuesConvert()
{
    QSettings *file = openFile(this);
    // Text that isn't a number is read as 0, and so is a negative start. Neither makes load() fail
    // or wrap round to a huge unsigned value.
    file->setValue("LastConnectedRevision", "not a number");
    file->setValue("LastConnectedModel", "QZ-N5");
    file->setValue("PhraseConverter/Start", "-3");
    file->sync();

    Settings *settings = Settings::instance();
    settings->load();
    QCOMPARE(settings->lastConnectedRevision, 0u);
    QCOMPARE(settings->lastConnectedModel, QStringLiteral("QZ-N5"));
    QCOMPARE(settings->phraseConvertSetting.start, 0u);
}

void TestSettings::detachableTabs()
{
    Settings *settings = Settings::instance();
    const QRect earlier(10, 20, 300, 200);
    settings->saveDetachableTabSettings({"Editors-Tone", true, earlier, false});
    // For a maximized tab the detached state is stored but the geometry is not, so the earlier
    // rectangle stays available for when the window is restored.
    settings->saveDetachableTabSettings({"Editors-Tone", false, QRect(0, 0, 1920, 1080), true});

    QSettings *file = openFile(this);
    QCOMPARE(file->value("DetachableTab/Editors-Tone-Detached").toBool(), false);
    QCOMPARE(file->value("DetachableTab/Editors-Tone-Geometry").toRect(), earlier);

    // Every field gets a value that differs from the stored one, which shows what loading
    // overwrites: detached and geometry change, the id and the maximized flag stay the caller's.
    DetachableTabSettings tab{"caller id", true, QRect(1, 2, 3, 4), true};
    settings->loadDetachableTabSettings(tab, "Editors-Tone");
    QCOMPARE(tab.detached, false);
    QCOMPARE(tab.geometry, earlier);
    QCOMPARE(tab.id, QStringLiteral("caller id"));
    QVERIFY(tab.maximized);

    // A tab that was never saved gives detached = false and a null rectangle, not the values left
    // from the call before.
    settings->loadDetachableTabSettings(tab, "Editors-Never");
    QCOMPARE(tab.detached, false);
    QVERIFY(tab.geometry.isNull());
}

// Many tabs in one write, each as the single write stores it; the other keys stay.
void TestSettings::detachableTabsAtOnce()
{
    Settings *settings = Settings::instance();
    settings->saveDetachableTabSettings({"Editors-Kept", true, QRect(5, 6, 7, 8), false});
    // "Page-One" is listed twice and the later entry wins. "Page-Two" is maximized and has no
    // earlier geometry, so it gets no geometry key at all.
    const QList<DetachableTabSettings> tabs = {{"Page-One", true, QRect(1, 2, 30, 40), false},
                                               {"Page-Two", false, QRect(0, 0, 1920, 1080), true},
                                               {"Page-One", false, QRect(3, 4, 50, 60), false}};
    QVERIFY(settings->saveDetachableTabSettings(tabs));

    QSettings *file = openFile(this);
    QCOMPARE(file->value("DetachableTab/Page-One-Detached").toBool(), false);
    QCOMPARE(file->value("DetachableTab/Page-One-Geometry").toRect(), QRect(3, 4, 50, 60));
    QCOMPARE(file->value("DetachableTab/Page-Two-Detached").toBool(), false);
    QVERIFY(!file->contains("DetachableTab/Page-Two-Geometry"));
    QCOMPARE(file->value("DetachableTab/Editors-Kept-Geometry").toRect(), QRect(5, 6, 7, 8));
}

void TestSettings::makePathCreatesOrReports()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(root.mkdir("existing"));
    QFile marker(root.filePath("existing/marker"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    // The listing is compared after the call, so a test file that makePath() left in an existing
    // folder would be found, hidden or not.
    const QStringList before = QDir(root.filePath("existing")).entryList(QDir::AllEntries | QDir::Hidden);

    QVERIFY(Settings::makePath(root.filePath("existing")));
    QCOMPARE(QDir(root.filePath("existing")).entryList(QDir::AllEntries | QDir::Hidden), before);

    QVERIFY(Settings::makePath(root.filePath("new/nested/folder")));
    QVERIFY(QFileInfo(root.filePath("new/nested/folder")).isDir());

    // A plain file where a parent folder should be.
    QVERIFY(!Settings::makePath(root.filePath("existing/marker/below")));

    // Permissions don't stop root, so the locked folder is only tried as another user.
    if (::geteuid() != 0) {
        QVERIFY(root.mkdir("locked"));
        QVERIFY(QFile::setPermissions(root.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(!Settings::makePath(root.filePath("locked/below")));
        // Gives the write permission back so that the temporary folder can be cleaned up.
        QFile::setPermissions(root.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void TestSettings::fileReadableByOtherTools()
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        QSKIP("python3 is not installed");

    Settings *settings = Settings::instance();
    settings->lastConnectedModel = "QZ-N5";
    settings->lastConnectedRevision = 258;
    settings->sdCardDirectory = "/media/card";
    settings->windowGeometry = QRect(5, 6, 700, 500);
    settings->midiAutoSearch = false;
    settings->midiOut = "QZ-N5 MIDI 1";
    settings->phraseConvertSetting.channel = 3;
    settings->phraseConvertSetting.validEvents.remove(PhraseConvertSetting::Bend);
    settings->save();
    // Saved after the main settings, so this also shows that both kinds of write end up in one
    // file without dropping each other's groups.
    settings->saveDetachableTabSettings({"Editors-Tone", true, QRect(1, 2, 3, 4), false});

    QProcess process;
    // The script gets the path as sys.argv[1]. It turns interpolation off so that a percent sign
    // stays plain text, and keeps the case of the keys, which configparser would otherwise make
    // lower case.
    process.start(python, {"-c", ConfigParserScript, openFile(this)->fileName()});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    const QJsonObject groups = QJsonDocument::fromJson(process.readAllStandardOutput()).object();

    // QSettings puts keys without a group under [General] in an INI file.
    const QJsonObject top = groups["General"].toObject();
    QCOMPARE(top["MainDataDirectory"].toString(), settings->mainDataDirectory);
    QCOMPARE(top["WaveDataDirectory"].toString(), settings->waveDataDirectory);
    QCOMPARE(top["LastConnectedModel"].toString(), QStringLiteral("QZ-N5"));
    // The revision is written in decimal, and the parser hands out all values as strings, so the
    // comparisons use text.
    QCOMPARE(top["LastConnectedRevision"].toString(), QStringLiteral("258"));
    QCOMPARE(top["SdCardDirectory"].toString(), QStringLiteral("/media/card"));
    // This is the text form QSettings uses for a QRect: x, y, width and height.
    QCOMPARE(top["WindowGeometry"].toString(), QStringLiteral("@Rect(5 6 700 500)"));

    const QJsonObject midi = groups["Midi"].toObject();
    QCOMPARE(midi["AutoSearch"].toString(), QStringLiteral("false"));
    // The input name was set by loadLimitsAndKeepsHandEdits(), and the singleton still holds it.
    QCOMPARE(midi["In"].toString(), QStringLiteral("QZ-N5 MIDI 1"));
    QCOMPARE(midi["Out"].toString(), QStringLiteral("QZ-N5 MIDI 1"));
    QCOMPARE(midi["LogEnabled"].toString(), QStringLiteral("true")); // the hand edit

    const QJsonObject phrase = groups["PhraseConverter"].toObject();
    QCOMPARE(phrase["Channel"].toString(), QStringLiteral("3"));
    // The 0 comes from the -3 in foreignValuesConvert(). End is still 2 from the limit applied
    // before that.
    QCOMPARE(phrase["Start"].toString(), QStringLiteral("0"));
    QCOMPARE(phrase["End"].toString(), QStringLiteral("2"));

    const QJsonObject events = groups["PhraseConverterValidEvent"].toObject();
    const QStringList eventKeys{"Note", "Bend", "Hold", "Soft", "Sostenuto",
                                "Modulation", "Knob1", "Knob2", "Knob3", "Knob4"};
    QCOMPARE(events.keys().size(), eventKeys.size());
    for (const QString &key : eventKeys) {
        // Bend was removed above, while Knob3 has been off since loadLimitsAndKeepsHandEdits().
        const bool valid = key != "Bend" && key != "Knob3";
        QCOMPARE(events[key].toString(), valid ? QStringLiteral("true") : QStringLiteral("false"));
    }

    const QJsonObject tabs = groups["DetachableTab"].toObject();
    QCOMPARE(tabs["Editors-Tone-Detached"].toString(), QStringLiteral("true"));
    QCOMPARE(tabs["Editors-Tone-Geometry"].toString(), QStringLiteral("@Rect(1 2 3 4)"));

    // The five groups are the ones read above, so this catches a group written under an unexpected
    // name.
    QCOMPARE(groups.keys().size(), 5);
}

void TestSettings::failedSaveKeepsTheOldFile_data()
{
    addWriteFailureRows();
}

void TestSettings::failedSaveKeepsTheOldFile()
{
    QFETCH(WriteFailure, failure);
    Settings *settings = Settings::instance();
    // Each row first stores a known value, since the row before ends with another one in the file.
    settings->midiIn = QStringLiteral("Before");
    QVERIFY(settings->save());
    const QString path = openFile(this)->fileName();
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray old = readBytes(path);
    // The list of files is taken before the failure, so a working file left in the folder
    // afterwards makes the comparison fail.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    QSignalSpy failed(settings, &Settings::saveFailed);
    // The 300 extra characters make the new content clearly longer than the old, so a partly
    // written file can't be mistaken for the old one.
    settings->midiIn = QStringLiteral("After ") + QString(300, QLatin1Char('x'));
    {
        // The failure lasts only as long as this object. The checks and the last save run after
        // the block, when writing works again.
        WriteFailureScope scope(failure, folder);
        QZ_REQUIRE_WRITE_FAILURE(scope);
        QVERIFY(!settings->save());
        QVERIFY(!settings->saveDetachableTabSettings({"Editors-Tone", true, QRect(1, 2, 3, 4), false}));
    }
    // Both the plain save and the tab save must report their failure, one signal each, with the
    // path of the settings file as the argument.
    QCOMPARE(failed.count(), 2);
    QCOMPARE(failed.first().first().toString(), path);
    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    // A failed save leaves the new value in memory. Loading brings back the one that is still on
    // disk.
    settings->load();
    QCOMPARE(settings->midiIn, QStringLiteral("Before"));

    // Once the disk takes it again, the next save writes everything.
    settings->midiIn = QStringLiteral("After");
    QVERIFY(settings->save());
    QCOMPARE(openFile(this)->value("Midi/In").toString(), QStringLiteral("After"));
}

// The default window geometry is checked against the primary screen, which needs a GUI application
// object, so the guiless main of the other tests would not do here.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
