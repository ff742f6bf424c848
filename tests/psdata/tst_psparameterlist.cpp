/*
 * Checks the CSV lists made from parameter set files, and the templates behind them. A list
 * consists of the three head lines of its category's template, followed by the rows of each file
 * in the order given. The first tests write small set files and look at lines and cells of the
 * output. The last one reads the templates themselves and compares their tags with the keys of the
 * source templates, so that the two can't drift apart.
 */
#include "pscategoryinfo.h"
#include "psparameterlist.h"
#include "psresources.h"
#include "pstemplate.h"
#include "testfiles.h"
#include "throwntext.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman;
using namespace kez::ted::data;

namespace {

// Drops the empty entry that split leaves behind a final newline: two lines with newlines give two
// entries, not three. Empty input gives an empty list.
QStringList csvLines(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestPsParameterList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void headOnceThenEachFilesRows();
    void namesAndTagLikeTexts();
    void emptyListAndUnopenableDevice();
    void templatesListEveryKeyOnce();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestPsParameterList::initTestCase()
{
    sysex::initPsResources();
    QVERIFY(m_dir.isValid());
}

void TestPsParameterList::headOnceThenEachFilesRows()
{
    // The number before the first bar selects the drawbar. File a sets bar 0 to 8 and the type to
    // 1, file b sets bar 8 to 5, and the rest is left to the defaults.
    writeBytes(path("a.drawbar"), "0|DRAWBAR_BAR_POSITION|0\t8\n|DRAWBAR_TYPE|0\t1\n");
    writeBytes(path("b.drawbar"), "8|DRAWBAR_BAR_POSITION|0\t5\n");
    QBuffer out;
    writeParameterListCsv(sysex::PS::Drawbar, sysex::PS::User, {path("a.drawbar"), path("b.drawbar")}, &out);
    QVERIFY(!out.isOpen());

    const QStringList lines = csvLines(out.data());
    const QStringList head = csvLines(readParameterListTemplate(sysex::PS::Drawbar)).mid(0, 3);
    QCOMPARE(lines.mid(0, 3), head);
    // 3 + 2 * 9 = 21 lines: the rows of file a are at 3 to 11 and those of b at 12 to 20.
    QCOMPARE(lines.size(), 3 + 2 * 9); // nine bars per file
    // The first row of a file carries its number, its name without the folder, and the values that
    // exist once per file. The rows for the other bars leave those cells empty.
    QCOMPARE(lines.at(3), QStringLiteral("0,a.drawbar,0,8,0,0,0,0,1,0,0,"));
    QCOMPARE(lines.at(4), QStringLiteral(",,1,0,,,,,,,,"));
    QCOMPARE(lines.at(12), QStringLiteral("1,b.drawbar,0,0,0,0,0,0,0,0,0,"));
    QCOMPARE(lines.at(20), QStringLiteral(",,8,5,,,,,,,,"));
}

void TestPsParameterList::namesAndTagLikeTexts()
{
    QByteArray set;
    // Seven characters with the space; the loop fills the other nine of the sixteen places with
    // 32, the code of a space.
    const QByteArray name = "Bright ";
    for (int i = 0; i < 16; ++i)
        set += "|TONE_NAME|" + QByteArray::number(i) + "\t" + QByteArray::number(i < 7 ? int(name.at(i)) : 32) + "\n";
    set += "|TONE_DSP_NAME|0\t\n"; // empty: the default character
    set += "|TONE_LEVEL|0\t<INST> 1\n";
    // This value looks like the tag of another key. If filled text were searched for tags again,
    // the level would end up in this cell.
    set += "|TONE_TIMBRE_NUM|0\t<|TONE_LEVEL|0>\n";
    writeBytes(path("named.tone"), set);

    QBuffer out;
    writeParameterListCsv(sysex::PS::Tone, sysex::PS::User, {path("named.tone")}, &out);
    const QStringList cells = csvLines(out.data()).at(3).split(',');
    const QStringList headings = csvLines(out.data()).at(2).split(',');
    // The trailing spaces belong to the name and must not be trimmed.
    QCOMPARE(cells.at(headings.indexOf("name")), QStringLiteral("Bright").leftJustified(16, ' '));
    QCOMPARE(cells.at(headings.indexOf("name")).size(), 16);
    // Two columns are headed name, and the last one is the DSP name. Its first character is empty
    // in the file and the others are absent, so it becomes sixteen spaces.
    QCOMPARE(cells.at(headings.lastIndexOf("name")), QString(16, ' '));
    QCOMPARE(cells.at(headings.indexOf("level")), QStringLiteral("<INST> 1"));
    QCOMPARE(cells.at(headings.indexOf("timbre_num")), QStringLiteral("<|TONE_LEVEL|0>"));
}

void TestPsParameterList::emptyListAndUnopenableDevice()
{
    QBuffer out;
    // A QIODevice sends this signal only when it is closed while open. One signal therefore proves
    // that the device was opened and closed even though nothing was written.
    QSignalSpy closing(&out, &QIODevice::aboutToClose);
    writeParameterListCsv(sysex::PS::Tone, sysex::PS::User, {}, &out);
    QCOMPARE(closing.size(), 1);
    QCOMPARE(out.data(), QByteArray());

    QFile file(path("no/such/folder/list.csv"));
    // The device is opened for an empty list too, so the error appears without any set file.
    const QString error = thrownText([&] { writeParameterListCsv(sysex::PS::Tone, sysex::PS::User, {}, &file); });
    QVERIFY(!error.isEmpty());
    QCOMPARE(error, file.errorString());

    // A set file that is missing gives a row of defaults rather than an exception.
    QBuffer missing;
    writeParameterListCsv(sysex::PS::All, sysex::PS::User, {path("missing.all")}, &missing);
    QCOMPARE(csvLines(missing.data()).at(3), QStringLiteral("0,missing.all,0,0,"));
}

// Collects the tags of each template and compares them with the keys the category should have.
// Tags for file number and name, and those that stand for a whole text, are sorted out first.
void TestPsParameterList::templatesListEveryKeyOnce()
{
    static const QRegularExpression tag(QStringLiteral("<[|:\\-#_0-9A-Z]+>"));
    int pathTags = 0;
    QStringList textTags;
    const QList<PsCategoryInfo> infos = PsGetAllCategoryInfos();
    QCOMPARE(infos.size(), 29);
    for (const PsCategoryInfo &info : infos) {
        const QByteArray bytes = readParameterListTemplate(info.category);
        // Rows end in a comma and a bare newline; a carriage return would pass into the lists.
        QVERIFY2(bytes.endsWith(",\n") && !bytes.contains('\r'), qPrintable(info.name));
        const QStringList lines = csvLines(bytes);
        QVERIFY2(lines.size() >= 4, qPrintable(info.name));
        // The title line is filled up with commas to the width of the heading line: with three
        // commas there, the name is followed by three.
        QCOMPARE(lines.at(0), info.name + QString(lines.at(2).count(','), ','));
        QCOMPARE(lines.at(2).section(',', 0, 1), QStringLiteral("FILE-#,FILE-NAME"));

        QStringList keys;
        int fileTags = 0;
        for (auto it = tag.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) {
            // Removes the angle brackets on both sides, which leaves the bare key.
            const QString key = it.next().captured().mid(1).chopped(1);
            if (key.contains("FILE-"))
                ++fileTags;
            else if (key.endsWith("TEXT"))
                textTags << key;
            else
                keys << key;
        }
        QCOMPARE(fileTags, 2);
        QStringList expected;
        for (const QString &key : psTemplateKeys(info.category)) {
            // A name appears as one text tag instead of one tag per character. For the key
            // |TONE_NAME|3 the section is TONE_NAME, and as |TONE_NAME|TEXT was found, the key
            // isn't expected on its own. This needs the scan above to have finished for the
            // category.
            if (!textTags.contains("|" + key.section('|', 1, 1) + "|TEXT"))
                expected << key;
        }
        // Sorting makes the order irrelevant, while a key that is missing or occurs twice still
        // makes the lists differ.
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);
        pathTags += int(keys.size());
    }
    // Total over the categories, without the file and text tags. It has to be adapted when keys
    // are added or removed.
    QCOMPARE(pathTags, 9168);
    textTags.sort();
    QCOMPARE(textTags, (QStringList{"|DSP_DSP_NAME|TEXT", "|MUSICPRESET_NAME|TEXT", "|PATCH_ETC_NAME|TEXT",
                                    "|RHYTHM_NAME|TEXT", "|TONE_DSP_NAME|TEXT", "|TONE_NAME|TEXT"}));
    // Three head lines and 1024 rows.
    QCOMPARE(csvLines(readParameterListTemplate(sysex::PS::Piano)).size(), 1027);
    QVERIFY(readParameterListTemplate(sysex::PS::None).isEmpty());
}

QTEST_GUILESS_MAIN(TestPsParameterList)
#include "tst_psparameterlist.moc"
