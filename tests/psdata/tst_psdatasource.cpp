/*
 * Checks the text that parameter set files turn into: one C initialiser, a whole C array, or an
 * enum of group indices. The tests write small set or list files into a temporary folder, pass
 * their paths to the writers with an in-memory buffer as the device, and compare the resulting
 * bytes. The folder and the shared file set.all are made once before the first test, so tests may
 * read that file but must not change it. The writers open and close the device themselves, so
 * buffers are handed over closed. Failures arrive as exceptions, whose text thrownText makes
 * available for comparison.
 */
#include "psdatasource.h"
#include "pslistfile.h"
#include "psresources.h"
#include "testfiles.h"
#include "throwntext.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman;
using namespace kez::ted::data;

namespace {

// Eighty characters and a newline: two slashes and 78 equals signs.
const QByteArray Rule = "//" + QByteArray(78, '=') + "\n";
// The digit is the position of the block in the array, counted from 0. A set written on its own
// gets 0 as well.
const QByteArray AllSeparator = "// All 0  " + QByteArray(50, '-') + "\n";

// Ends with an empty line, so blocks can be joined without adding anything between them.
QByteArray allBlock(const QByteArray &address, const QByteArray &size)
{
    return "{ //All\n    " + address + ", // address\n    " + size + ", // size\n}, //end of All\n\n";
}

} // namespace

class TestPsDataSource : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void oneSetIsFilledExactly();
    void oneSetFromMissingFileThrows();
    void arrayHead_data();
    void arrayHead();
    void arrayBlocksFallBackToDefaults();
    void toneNamesBecomeCharacterCodes();
    void groupIndices_data();
    void groupIndices();
    void listWithoutGroupsLeavesDeviceAlone();
    void unopenableDeviceThrowsItsError();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    PsListFile listFile(const QByteArray &bytes);
    QTemporaryDir m_dir;
};

void TestPsDataSource::initTestCase()
{
    sysex::initPsResources();
    QVERIFY(m_dir.isValid());
    // Each line holds a key with its index, a tab and the value. 4294967295 is the largest
    // unsigned 32-bit number, so a conversion through a signed 32-bit integer would show up in the
    // output.
    writeBytes(path("set.all"), "|ALL_ADDRESS|0\t4294967295\n|ALL_SIZE|0\t12\n");
}

// PsListFile loads from a path, so the bytes go through a real file. Calls share the name
// groups.lst, and the list is loaded before the next call writes there.
PsListFile TestPsDataSource::listFile(const QByteArray &bytes)
{
    const QString file = path("groups.lst");
    writeBytes(file, bytes);
    PsListFile list;
    list.load(file);
    return list;
}

void TestPsDataSource::oneSetIsFilledExactly()
{
    QBuffer out;
    // A single path selects the form for one set: the output has neither the file head nor the
    // closing brace of an array. The last argument is true here, yet no const appears, as there is
    // no declaration to carry it.
    writePsDataSource(sysex::PS::All, sysex::PS::User, path("set.all"), &out, true);
    QCOMPARE(out.data(), AllSeparator + allBlock("4294967295", "12"));
    QVERIFY(!out.isOpen());
}

void TestPsDataSource::oneSetFromMissingFileThrows()
{
    QBuffer out;
    // Content put in beforehand shows whether the writer touched the device. The missing file has
    // to be noticed before anything is written, otherwise this text would be gone or changed.
    out.setData("earlier");
    const QString missing = path("missing.all");
    // The form for one set treats a missing file as an error, unlike the array form, which fills
    // in defaults.
    const QString error = thrownText([&] { writePsDataSource(sysex::PS::All, sysex::PS::User, missing, &out, false); });
    QVERIFY(error.contains(missing));
    QCOMPARE(out.data(), QByteArray("earlier"));
    QVERIFY(!out.isOpen());
}

void TestPsDataSource::arrayHead_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("memType");
    QTest::addColumn<bool>("isConst");
    QTest::addColumn<QByteArray>("head");
    // The enum values travel as plain integers and are cast back in arrayHead. This head starts
    // after the first rule line, which arrayHead puts in front.
    QTest::newRow("const Tone User") << 3 << 0 << true
                                     << QByteArray("// Tone Parameter Set User Data.\n"
                                                   "// This file is auto-generated. Don't edit!\n")
                                            + Rule + "\n#include \"psdir.h\"\n#include \"ps_tone.h\"\n\n"
                                              "const Tone ToneUserData[PS_TONE_USER_NUM] = {\n";
    // Covers a name of two words: its capitals stay in the type and array names, while the include
    // has it in lower case and the count macro in upper case. Without the const flag the
    // declaration starts directly with the type.
    QTest::newRow("LayerTone Preset") << 8 << 1 << false
                                      << QByteArray("// LayerTone Parameter Set Preset Data.\n"
                                                    "// This file is auto-generated. Don't edit!\n")
                                             + Rule + "\n#include \"psdir.h\"\n#include \"ps_layertone.h\"\n\n"
                                               "LayerTone LayerTonePresetData[PS_LAYERTONE_PRESET_NUM] = {\n";
}

void TestPsDataSource::arrayHead()
{
    QFETCH(int, category);
    QFETCH(int, memType);
    QFETCH(bool, isConst);
    QFETCH(QByteArray, head);
    QBuffer out;
    // With no files the array has no blocks, so the closing brace follows the head at once.
    writePsDataSource(sysex::PS::Category(category), sysex::PS::MemType(memType), QStringList(), &out, isConst);
    QCOMPARE(out.data(), Rule + head + "};\n");
}

// In an array a file that can't be read still takes up its place, with default values. Leaving it
// out would shift the index of the sets behind it.
void TestPsDataSource::arrayBlocksFallBackToDefaults()
{
    QBuffer out;
    writePsDataSource(sysex::PS::All, sysex::PS::Store, {path("set.all"), path("missing.all")}, &out, true);
    const QByteArray head = Rule + "// All Parameter Set Store Data.\n// This file is auto-generated. Don't edit!\n"
        + Rule + "\n#include \"psdir.h\"\n#include \"ps_all.h\"\n\nconst All AllStoreData[PS_ALL_STORE_NUM] = {\n";
    // The second block counts on to 1 although its file is missing, and its address and size are
    // both 0.
    const QByteArray secondSeparator = "// All 1  " + QByteArray(50, '-') + "\n";
    QCOMPARE(out.data(), head + AllSeparator + allBlock("4294967295", "12") + secondSeparator + allBlock("0", "0")
                 + "};\n");
}

void TestPsDataSource::toneNamesBecomeCharacterCodes()
{
    // Index 0 has a valid code, index 1 a text that is no number, and the indices after it have no
    // line at all.
    writeBytes(path("named.tone"), "|TONE_NAME|0\t65\n|TONE_NAME|1\tnot a number\n");
    QBuffer out;
    writePsDataSource(sysex::PS::Tone, sysex::PS::User, path("named.tone"), &out, false);
    const QByteArray text = out.data();
    QVERIFY(!text.contains("$$"));
    QVERIFY(text.contains("{ //Tone\n"));
    // 65 comes from the file, the first 32 replaces the unreadable text, and the second 32 stands
    // for index 2, which the file doesn't mention.
    QVERIFY(text.contains("        65,\n        32,\n        32,\n")); // default 32 for what reads as no number
    // The file has no level either, so this is the default, which shows that defaults differ from
    // key to key and aren't simply 0.
    QVERIFY(text.contains("    127, // level\n"));
}

void TestPsDataSource::groupIndices_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("enumerators");
    QByteArray twenty = "$group Piano\n";
    // The second heading comes just before name 12, so Piano holds the names 0 to 11 and Organ 12
    // to 19. Headings take no index, and END is the index of the last name, not one past it.
    for (int i = 0; i < 20; ++i)
        twenty += (i == 12 ? "$group Organ\n" : "") + QByteArray::number(i) + "\n";
    QTest::newRow("two groups") << twenty
                                << QByteArray("    PS_PATCH_USER_GROUP_PIANO_BEGIN = 0,\n"
                                              "    PS_PATCH_USER_GROUP_PIANO_END = 11,\n"
                                              "    PS_PATCH_USER_GROUP_ORGAN_BEGIN = 12,\n"
                                              "    PS_PATCH_USER_GROUP_ORGAN_END = 19\n");
    // A group without names ends one before it begins: a gets 0 and -1, and b starts at 0 again.
    // The %1 in the second name has to come out unchanged; filling the name in through chained
    // QString::arg calls would replace it.
    QTest::newRow("headings in a row") << QByteArray("$group a\n$group b %1\nx\ny\n")
                                       << QByteArray("    PS_PATCH_USER_GROUP_A_BEGIN = 0,\n"
                                                     "    PS_PATCH_USER_GROUP_A_END = -1,\n"
                                                     "    PS_PATCH_USER_GROUP_B %1_BEGIN = 0,\n"
                                                     "    PS_PATCH_USER_GROUP_B %1_END = 1\n");
    // The line starting with # isn't counted as a name, so the group still begins at 0. The last
    // group follows the same rule for being empty as those before it.
    QTest::newRow("groups without names") << QByteArray("# only a heading\n$group solo\n")
                                          << QByteArray("    PS_PATCH_USER_GROUP_SOLO_BEGIN = 0,\n"
                                                        "    PS_PATCH_USER_GROUP_SOLO_END = -1\n");
}

void TestPsDataSource::groupIndices()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, enumerators);
    QBuffer out;
    writePsGroupIndexHeader(sysex::PS::Patch, sysex::PS::User, listFile(list), &out);
    QCOMPARE(out.data(), Rule + "// Patch Parameter Set User Group Indices.\n"
                              "// This file is auto-generated. Don't edit!\n"
                         + Rule + "\nenum {\n" + enumerators + "};\n\n");
}

// Without groups there is nothing to enumerate, so not even the head is written and the earlier
// content stays.
void TestPsDataSource::listWithoutGroupsLeavesDeviceAlone()
{
    QBuffer out;
    out.setData("earlier");
    writePsGroupIndexHeader(sysex::PS::Patch, sysex::PS::User, listFile("a\nb\n"), &out);
    QCOMPARE(out.data(), QByteArray("earlier"));
    QVERIFY(!out.isOpen());
}

void TestPsDataSource::unopenableDeviceThrowsItsError()
{
    // The folders in this path don't exist, so opening the file for writing fails.
    QFile file(path("no/such/folder/out.c"));
    const QString arrayError = thrownText([&] { writePsDataSource(sysex::PS::All, sysex::PS::User, QStringList(), &file, true); });
    // Needed before the comparison, since two empty texts would also be equal.
    QVERIFY(!arrayError.isEmpty());
    QCOMPARE(arrayError, file.errorString());

    const QString oneError = thrownText([&] { writePsDataSource(sysex::PS::All, sysex::PS::User, path("set.all"), &file, true); });
    QCOMPARE(oneError, file.errorString());

    // The list has a group on purpose: without one the writer leaves the device alone, and no open
    // error could come up.
    const QString groupError = thrownText([&] {
        writePsGroupIndexHeader(sysex::PS::Patch, sysex::PS::User, listFile("$group g\nx\n"), &file);
    });
    QCOMPARE(groupError, file.errorString());
    QVERIFY(!QFile::exists(file.fileName()));

    // A null device has to be reported by an exception with a text as well.
    QVERIFY(!thrownText([] { writePsDataSource(sysex::PS::All, sysex::PS::User, QStringList(), nullptr, true); }).isEmpty());
}

QTEST_GUILESS_MAIN(TestPsDataSource)
#include "tst_psdatasource.moc"
