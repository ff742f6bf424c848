/*
 * Checks the template texts of the categories and the keys drawn from them against the attribute
 * and name tables. The tables are expanded into the full set of keys, which must equal the set
 * found in the template, and the text itself is checked line by line for form, indentation and
 * nesting. Further tests fix the order of keys, which the set comparison ignores, and the empty
 * result for numbers without a template. initTestCase sets up the resources before any template is
 * read.
 */
#include "pscategoryinfo.h"
#include "psparameterattrib.h"
#include "psparameterid.h"
#include "psparametername.h"
#include "psparameterpath.h"
#include "psresources.h"
#include "pstemplate.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kez::dman::sysex;
using namespace kez::ted::data;

namespace {

// Every key of a whole set, expanded from the attribute tables (order aside).
QSet<QString> expandedKeys(PS::Category category)
{
    QSet<QString> keys;
    for (int id : PsGetParameterIdList(category)) {
        const PsParameterAttrib &record = PsGetParameterAttrib(category, id);
        const PsBlockSizes &sizes = record.blockSizes;
        // Counts through the block combinations as one number. Without block levels there is a
        // single round with an empty block list, which gives the top-level keys.
        for (int combination = 0; combination < sizes.combinations(); ++combination) {
            BlockNumber blocks(sizes.size());
            int rest = combination;
            // Takes the number apart from the innermost level outwards. With sizes {2, 128, 4},
            // 517 gives 517 % 4 = 1, then 129 % 128 = 1, then 1, so the blocks are 1:1:1.
            for (int level = sizes.size() - 1; level >= 0; --level) {
                blocks[level] = quint16(rest % sizes[level]);
                rest /= sizes[level];
            }
            for (uint index = 0; index < record.elementCount; ++index)
                keys.insert(makeKey(category, id, blocks, index));
        }
    }
    return keys;
}

// Checks the line forms and the brace nesting; returns an explanation or an empty text.
QString checkLineForms(const QString &categoryName, const QByteArray &bytes)
{
    static const QRegularExpression open(QStringLiteral("^\\{ //[a-z0-9_]+$"));
    static const QRegularExpression close(QStringLiteral("^\\}, //end of [a-z0-9_]+$"));
    // A single value has index 0 and ends with a comment giving its name; an element of a list,
    // matched by the next pattern, may have any index and carries no comment.
    static const QRegularExpression scalar(QStringLiteral("^\\$\\$[0-9:]*\\|[A-Z0-9_]+\\|0\\$\\$, // [a-z0-9_]+$"));
    static const QRegularExpression element(QStringLiteral("^\\$\\$[0-9:]*\\|[A-Z0-9_]+\\|[0-9]+\\$\\$,$"));
    static const QRegularExpression listClose(QStringLiteral("^\\}, // [a-z0-9_]+$"));
    QStringList lines = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
    // A text ending in two line feeds splits into two empty last pieces, which are removed here.
    // The size is tested first so that the four takes in this and the next condition never meet an
    // empty list.
    if (lines.size() < 4 || lines.takeLast() != "" || lines.takeLast() != "")
        return "no closing empty line";
    if (lines.takeFirst() != "{ //" + categoryName || lines.takeLast() != "}, //end of " + categoryName)
        return "set lines";
    // The outer pair of lines has been removed, so the remaining lines start inside one open
    // brace.
    int depth = 1;
    for (const QString &line : lines) {
        const QString body = line.trimmed();
        const bool closes = body.startsWith(QLatin1Char('}'));
        // A closing line is indented like the line that opened its group: at depth 2 it belongs to
        // level 1, with 4 blanks. A closing brace too many gives level 0 and is reported as wrong
        // indentation.
        const int level = closes ? depth - 1 : depth;
        // The line is rebuilt from its trimmed text, so tabs, trailing blanks and a wrong number
        // of leading blanks all make it differ.
        if (level < 1 || line != QString(4 * level, QLatin1Char(' ')) + body)
            return "indentation: " + line;
        if (body == "{" || open.match(body).hasMatch())
            ++depth;
        else if (close.match(body).hasMatch() || listClose.match(body).hasMatch())
            --depth;
        else if (!scalar.match(body).hasMatch() && !element.match(body).hasMatch())
            return "line form: " + line;
    }
    // Depth 1 stands for the set's own brace, whose closing line was taken off above; anything
    // higher is a group left open.
    return depth == 1 ? QString() : QStringLiteral("braces do not balance");
}

} // namespace

class TestPsTemplates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this slot once before the first test function.
    void initTestCase() { initPsResources(); }
    void invariants();
    void firstUseOrder();
    void tellingKeys();
    void allTemplateIsExact();
    void noTemplate_data();
    void noTemplate();
};

void TestPsTemplates::invariants()
{
    // Number of keys in each category's template. These are written out separately from the
    // tables, so a mistake shared by template and tables would still show.
    const QHash<int, int> counts = {
        {0, 155}, {2, 535}, {3, 59}, {4, 4124}, {5, 70}, {6, 1934}, {7, 16}, {8, 132}, {9, 453},
        {10, 327}, {12, 302}, {13, 49}, {14, 34}, {15, 3}, {16, 19}, {17, 516}, {18, 25}, {19, 34},
        {31, 2}, {33, 2}, {34, 2}, {36, 18}, {37, 14}, {38, 18}, {39, 18}, {40, 18}, {41, 18},
        {42, 83}, {48, 280}};
    int total = 0;
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        const QByteArray where = info.name.toLatin1();
        const QStringList keys = psTemplateKeys(info.category);
        total += keys.size();
        QVERIFY2(keys.size() == counts.value(info.category), where);
        const QSet<QString> unique(keys.begin(), keys.end());
        // A set drops duplicates, so equal sizes mean that no key occurs twice. Without this check
        // the comparison with the expanded keys would not notice a repeated line.
        QVERIFY2(unique.size() == keys.size(), where);
        QVERIFY2(unique == expandedKeys(info.category), where);
        for (const QString &key : keys) {
            PsKeyParts parts;
            parseKey(info.category, key, &parts);
            const PsParameterAttrib &record = PsGetParameterAttrib(info.category, parts.id);
            // Parses each key and builds it again, so a template may not use another spelling of
            // the same address, such as a block number with a leading zero.
            QVERIFY2(makeKey(info.category, parts.id, parts.blocks, parts.index) == key, qPrintable(key));
            QVERIFY2(parts.index < record.elementCount, qPrintable(key));
            QVERIFY2(parts.blocks.size() == record.blockSizes.size(), qPrintable(key));
            // Every block number has to stay below the size of its level: with sizes {128, 4} the
            // last valid pair is 127:3.
            for (int level = 0; level < parts.blocks.size(); ++level)
                QVERIFY2(parts.blocks[level] < record.blockSizes[level], qPrintable(key));
        }
        const QString problem = checkLineForms(info.name, readPsTemplate(info.category));
        QVERIFY2(problem.isEmpty(), qPrintable(info.name + ": " + problem));
    }
    QCOMPARE(total, 9260);
}

void TestPsTemplates::firstUseOrder()
{
    // Categories whose templates first use their names in another order than the ids.
    const QSet<int> reordered = {0, 2, 4, 5, 6, 8, 10, 12, 13, 14, 36, 37};
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        QList<int> firstUse;
        for (const QString &key : psTemplateKeys(info.category)) {
            const int id = parameterIdOfKey(info.category, key);
            // A name recurs for further blocks and elements; only its first appearance counts for
            // the order.
            if (!firstUse.contains(id))
                firstUse.append(id);
        }
        QCOMPARE(firstUse.size(), PsGetParameterIdList(info.category).size());
        // Holds both ways: a listed category must differ from the id order and an unlisted one
        // must match it, so the list cannot go out of date unnoticed.
        QVERIFY2((firstUse != PsGetParameterIdList(info.category)) == reordered.contains(info.category),
                 qPrintable(info.name));
    }
}

void TestPsTemplates::tellingKeys()
{
    const QStringList drawbar = psTemplateKeys(PS::Drawbar);
    QCOMPARE(drawbar.size(), 16);
    QCOMPARE(drawbar.first(), QStringLiteral("0|DRAWBAR_BAR_POSITION|0"));
    // Position 8 holds block 8, and the last key has no block: the numbered bars come before the
    // values at the top level.
    QCOMPARE(drawbar.at(8), QStringLiteral("8|DRAWBAR_BAR_POSITION|0"));
    QCOMPARE(drawbar.last(), QStringLiteral("|DRAWBAR_VIBRATO_DEPTH|0"));
    QCOMPARE(psTemplateKeys(PS::Tone).mid(0, 3),
             QStringList({"|TONE_SYS_FX_SEND_CHO_SEND|0", "|TONE_SYS_FX_SEND_REV_SEND|0", "|TONE_TIMBRE_NUM|0"}));
    // Within one split the parameters follow each other before the split number moves on, so 0:0
    // appears with two names before 0:1.
    QCOMPARE(psTemplateKeys(PS::Drum).mid(0, 3),
             QStringList({"0:0|DRUM_INSTRUMENTS_SPLITS_NUMBER|0", "0:0|DRUM_INSTRUMENTS_SPLITS_RANGE_TOP|0",
                          "0:1|DRUM_INSTRUMENTS_SPLITS_NUMBER|0"}));
    QCOMPARE(psTemplateKeys(PS::Synth).mid(0, 2),
             QStringList({"0|SYNTH_OSC_ONOFF|0", "0|SYNTH_OSC_SPLIT_WAVE_SELECT|0"}));
    const QStringList waveParam = psTemplateKeys(PS::WaveParam);
    // With 34 keys the position must be 29 or higher. A missing key gives -1 and fails as well.
    QVERIFY(waveParam.indexOf("|WAVEPARAM_SAMPLING_RATE|0") >= waveParam.size() - 5);
    QCOMPARE(psTemplateKeys(PS::Piano).size(), 4124);
    // A second call must give the same keys in the same order.
    QCOMPARE(psTemplateKeys(PS::Piano), psTemplateKeys(PS::Piano));
}

void TestPsTemplates::allTemplateIsExact()
{
    // Compares the whole text byte by byte, which also fixes the comments, the four blanks of
    // indentation and the empty line at the end.
    QCOMPARE(readPsTemplate(PS::All), QByteArray("{ //All\n"
                                                 "    $$|ALL_ADDRESS|0$$, // address\n"
                                                 "    $$|ALL_SIZE|0$$, // size\n"
                                                 "}, //end of All\n"
                                                 "\n"));
    QCOMPARE(psTemplateKeys(PS::All), QStringList({"|ALL_ADDRESS|0", "|ALL_SIZE|0"}));
}

void TestPsTemplates::noTemplate_data()
{
    QTest::addColumn<int>("category");
    // Takes 1 and 11 from the gaps between categories, and 49, -1 and 1000 from outside them.
    for (int category : {49, 1, 11, -1, 1000})
        QTest::addRow("%d", category) << category;
}

void TestPsTemplates::noTemplate()
{
    QFETCH(int, category);
    // A number without a template gives empty bytes and an empty key list, so callers can test for
    // emptiness instead of handling an error.
    QVERIFY(readPsTemplate(PS::Category(category)).isEmpty());
    QVERIFY(psTemplateKeys(PS::Category(category)).isEmpty());
}

QTEST_GUILESS_MAIN(TestPsTemplates)
#include "tst_pstemplates.moc"
