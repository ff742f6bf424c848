/*
 * Checks how parameter values are packed into category blobs and read back by means of the bit
 * placement tables. The slots work up from known bytes for single keys and the helpers
 * insertBits() and extractBits() to round trips over whole tables and checks of the table rows
 * themselves. perTable() and tableInvariants() share the expected sizes in tableFacts().
 * initTestCase() calls initPsResources() before the other slots run.
 */
#include "psbitplacement.h"
#include "pscategoryinfo.h"
#include "psparameterattrib.h"
#include "psparameterpath.h"
#include "psresources.h"
#include "pstemplate.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace kez::dman::sysex;
using namespace kez::ted::data;

namespace {

// Lines, bits used up to, bytes, alignment and blob length of every placement table.
struct TableFacts
{
    int lines;
    // One past the highest bit in use, so gaps between fields are counted as well.
    uint bitsUsed;
    // bitsUsed rounded up to whole bytes: for Patch, (3803 - 1) / 8 + 1 = 476.
    int bytes;
    int alignment;
    // bytes rounded up to a multiple of alignment: Drum goes from 2829 to 2830 with 2, Sampling
    // from 494 to 496 with 4.
    int blob;
};

// Keyed by category number. A category that is absent here is expected to have an empty table.
const QMap<int, TableFacts> &tableFacts()
{
    // One static map, so the begin() and end() that perTable_data() takes from separate calls
    // belong to the same container.
    static const QMap<int, TableFacts> facts = {
        {PS::Patch, {535, 3803, 476, 4, 476}},     {PS::Tone, {59, 480, 60, 4, 60}},
        {PS::Melody, {70, 602, 76, 4, 76}},        {PS::Drum, {1934, 22632, 2829, 2, 2830}},
        {PS::Drawbar, {16, 128, 16, 4, 16}},       {PS::LayerTone, {132, 1384, 173, 2, 174}},
        {PS::Synth, {453, 3664, 458, 4, 460}},     {PS::Sampling, {327, 3947, 494, 4, 496}},
        {PS::Inst, {49, 680, 85, 2, 86}},          {PS::WaveParam, {34, 584, 73, 4, 76}},
        {PS::WaveData, {3, 96, 12, 4, 12}},        {PS::Dsp, {34, 296, 37, 2, 38}},
        {PS::Spec, {83, 612, 77, 4, 80}},
    };
    return facts;
}

// Builds a zero-filled blob and sets the given offsets, so a row names just the bytes that differ
// from 0. Offsets must lie below length.
QByteArray bytesAt(int length, const QMap<int, uchar> &bytes)
{
    QByteArray blob(length, '\0');
    for (auto it = bytes.begin(); it != bytes.end(); ++it)
        blob[it.key()] = char(it.value());
    return blob;
}

// Mask as wide as the field, whose two ends are both inclusive: bits 74 to 80 give width 7 and
// mask 0x7F.
uint fieldMask(const PsBitPlaceField &field)
{
    const uint width = field.lastBit - field.firstBit + 1;
    // Shifting a 32-bit value by 32 is undefined, so the full width needs its own case.
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

} // namespace

class TestPsBitPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initPsResources(); }
    void byteExact_data();
    void byteExact();
    void neighbouringBitFieldsInEitherOrder();
    void insertBits();
    void extractBits();
    void perTable_data();
    void perTable();
    void tableInvariants();
    void givenRows();
    void shortAndLongBlobs();
    void noTable_data();
    void noTable();
    void alignment_data();
    void alignment();
};

void TestPsBitPlacement::byteExact_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("key");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QByteArray>("blob");
    // The field is bits 74 to 80. Bit 74 is bit 2 of byte 9, so six of the seven ones fill 0xFC
    // there and the last one lands in bit 0 of byte 10.
    QTest::newRow("drawbar decay") << 7 << "|DRAWBAR_PERCUSSION_DECAY_TIME|0" << 127u
                                   << bytesAt(16, {{9, 0xFC}, {10, 0x01}});
    // Bits 96 to 127 are bytes 12 to 15, filled with the low byte first.
    QTest::newRow("drawbar depth") << 7 << "|DRAWBAR_VIBRATO_DEPTH|0" << 0x11223344u
                                   << bytesAt(16, {{12, 0x44}, {13, 0x33}, {14, 0x22}, {15, 0x11}});
    QTest::newRow("tone timbre") << 3 << "|TONE_TIMBRE_NUM|0" << 0x1234u << bytesAt(60, {{2, 0x34}, {3, 0x12}});
    // The field has 8 bits, so 300 = 0x12C keeps 0x2C = 44 and must not spill into byte 1.
    QTest::newRow("masked to 8 bits") << 3 << "|TONE_SYS_FX_SEND_CHO_SEND|0" << 300u << bytesAt(60, {{0, 44}});
    QTest::newRow("synth first bit") << 9 << "0|SYNTH_OSC_ONOFF|0" << 1u << bytesAt(460, {{0, 0x01}});
    // A key without a row writes nothing, yet the blob keeps its full length.
    QTest::newRow("unlisted key") << 3 << "|NOT_IN_TABLE|0" << 0xFFu << bytesAt(60, {});
}

void TestPsBitPlacement::byteExact()
{
    QFETCH(int, category);
    QFETCH(QString, key);
    QFETCH(uint, value);
    const PS::Category c = PS::Category(category);
    QTEST(encodePsBlob(c, PsValueMap{{key, value}}, psBlobAlignment(c)), "blob");
    // A list can hold a key twice, and the later value has to replace the earlier one. For the
    // timbre row, 7 followed by 0x1234 must leave 0x34 in the low byte, not 0x37 with bits of
    // both.
    QTEST(encodePsBlob(c, PsValueList{{key, 7}, {key, value}}, psBlobAlignment(c)), "blob");
}

void TestPsBitPlacement::neighbouringBitFieldsInEitherOrder()
{
    // "0|SYNTH_OSC_ONOFF|0" is bit 0 and "0|SYNTH_OSC_SPLIT_WAVE_SELECT|0" bit 1.
    QByteArray forward;
    // The qualified name is needed inside this class, because its slots insertBits() and
    // extractBits() hide the free functions of the same name.
    QVERIFY(kez::ted::data::insertBits(forward, 1, 0, 0));
    QVERIFY(kez::ted::data::insertBits(forward, 0, 1, 1));
    QByteArray backward;
    // In this order the 0 is written first and the blob grows from empty for it; the result must
    // still match the other order.
    QVERIFY(kez::ted::data::insertBits(backward, 0, 1, 1));
    QVERIFY(kez::ted::data::insertBits(backward, 1, 0, 0));
    QCOMPARE(forward, QByteArray(1, '\x01'));
    QCOMPARE(backward, QByteArray(1, '\x01'));
    const PsValueMap values{{"0|SYNTH_OSC_ONOFF|0", 1}, {"0|SYNTH_OSC_SPLIT_WAVE_SELECT|0", 0}};
    QCOMPARE(encodePsBlob(PS::Synth, values, 4).at(0), '\x01');
}

void TestPsBitPlacement::insertBits()
{
    QByteArray blob(4, '\xFF');
    QVERIFY(kez::ted::data::insertBits(blob, 0, 3, 12));
    // Clearing bits 3 to 12 leaves bits 0 to 2 of byte 0 (0x07) and bits 5 to 7 of byte 1 (0xE0).
    QCOMPARE(blob, QByteArray("\x07\xE0\xFF\xFF", 4));
    QVERIFY(kez::ted::data::insertBits(blob, 0xFFFFFFFFu, 3, 12));
    QCOMPARE(blob, QByteArray(4, '\xFF'));

    QByteArray shortBlob("\xAA", 1);
    // The blob grows until it holds bit 23, with zeros in the gap. Bit 20 is the upper half of
    // byte 2, so 0x5 becomes 0x50 there.
    QVERIFY(kez::ted::data::insertBits(shortBlob, 0x5, 20, 23));
    QCOMPARE(shortBlob, QByteArray("\xAA\x00\x50", 3));

    QByteArray wide;
    QVERIFY(kez::ted::data::insertBits(wide, 0xDEADBEEF, 4, 35)); // a word that crosses a word boundary
    QCOMPARE(kez::ted::data::extractBits(wide, 4, 35), quint64(0xDEADBEEF));

    QByteArray untouched("\x12\x34", 2);
    // A range whose end lies before its start is refused with false, and the blob must stay as it
    // was.
    QVERIFY(!kez::ted::data::insertBits(untouched, 1, 9, 8));
    QVERIFY(!kez::ted::data::insertBits(untouched, 1, 0, 32)); // 33 bits: outside the model
    QCOMPARE(untouched, QByteArray("\x12\x34", 2));
}

void TestPsBitPlacement::extractBits()
{
    const QByteArray blob("\x12\x34\x56", 3);
    // The upper half of 0x12 gives the low digit 1 and the lower half of 0x34 the high digit 4.
    QCOMPARE(kez::ted::data::extractBits(blob, 4, 11), quint64(0x41));
    QCOMPARE(kez::ted::data::extractBits(blob, 16, 31), quint64(0x56)); // missing bytes read 0
    QCOMPARE(kez::ted::data::extractBits(blob, 40, 47), quint64(0));
    QCOMPARE(kez::ted::data::extractBits(QByteArray(), 0, 31), quint64(0));
    // A reversed or too wide range gives all 64 bits set, a result that a field of up to 32 bits
    // cannot produce.
    QCOMPARE(kez::ted::data::extractBits(blob, 5, 4), ~quint64(0));
    QCOMPARE(kez::ted::data::extractBits(blob, 0, 40), ~quint64(0));
    // At the top of the uint range lastBit + 1 would wrap to 0. The range still counts as valid
    // and, lying past the blob, reads 0.
    QCOMPARE(kez::ted::data::extractBits(blob, 0xFFFFFFE0u, 0xFFFFFFFFu), quint64(0));
}

void TestPsBitPlacement::perTable_data()
{
    QTest::addColumn<int>("category");
    for (auto it = tableFacts().begin(); it != tableFacts().end(); ++it)
        QTest::addRow("%s", qPrintable(PsGetCategoryInfo(PS::Category(it.key())).name)) << it.key();
}

void TestPsBitPlacement::perTable()
{
    QFETCH(int, category);
    const PS::Category c = PS::Category(category);
    // operator[] on a const QMap returns a value and inserts nothing; the reference keeps that
    // temporary alive to the end of the slot.
    const TableFacts &facts = tableFacts()[category];
    QCOMPARE(encodePsBlob(c, PsValueMap(), psBlobAlignment(c)), QByteArray(facts.blob, '\0'));
    // An alignment of 0 or less turns the padding off, so the size is the plain byte count.
    QCOMPARE(encodePsBlob(c, PsValueMap(), 0).size(), facts.bytes);
    QCOMPARE(encodePsBlob(c, PsValueMap(), -4).size(), facts.bytes);

    // A fixed seed per category makes a failing run repeatable.
    QRandomGenerator random(1234 + category);
    PsValueList values;
    PsValueMap map;
    for (const PsBitPlaceField &field : psBitPlacementTable(c)) {
        // Cut to the field's width first: the encoder drops higher bits, so a wider value would
        // not survive the round trip.
        const uint value = random.generate() & fieldMask(field);
        values.append({field.key, value});
        map.insert(field.key, value);
    }
    const QByteArray blob = encodePsBlob(c, map, psBlobAlignment(c));
    QCOMPARE(blob.size(), facts.blob);
    // The list form decodes in table order, the order in which values was filled above.
    QCOMPARE(decodePsBlobToList(c, blob), values);
    QCOMPARE(decodePsBlob(c, blob), map);
    QCOMPARE(encodePsBlob(c, values, psBlobAlignment(c)), blob);
}

void TestPsBitPlacement::tableInvariants()
{
    // Compared with usedWidths at the end, so the test fails for a width that is no longer used as
    // well as for a new one.
    const QSet<uint> allowedWidths = {1, 2, 3, 4, 5, 7, 8, 10, 14, 16, 32};
    QSet<uint> usedWidths;
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        const QVector<PsBitPlaceField> table = psBitPlacementTable(info.category);
        // Works both ways: a table without facts fails, and so do facts without a table.
        QCOMPARE(table.isEmpty(), !tableFacts().contains(info.category));
        if (table.isEmpty())
            continue;
        const TableFacts &facts = tableFacts()[info.category];
        QStringList keys;
        uint end = 0;
        for (int i = 0; i < table.size(); ++i) {
            const PsBitPlaceField &field = table[i];
            const QByteArray what = info.name.toLatin1() + ' ' + field.key.toLatin1();
            keys.append(field.key);
            // Has to hold before the width is computed, since the unsigned subtraction would wrap
            // for a reversed field.
            QVERIFY2(field.lastBit >= field.firstBit, what);
            const uint width = field.lastBit - field.firstBit + 1;
            QVERIFY2(allowedWidths.contains(width), what);
            usedWidths.insert(width);
            // A field stays within one 32-bit word.
            QVERIFY2(field.firstBit / 32 == field.lastBit / 32, what);
            if (width == 8 || width == 16 || width == 32)
                QVERIFY2(field.firstBit % width == 0, what);
            // Fields ascend without overlap. Gaps are allowed: WaveData leaves bits 8 to 31
            // unused.
            if (i > 0)
                QVERIFY2(field.firstBit > table[i - 1].lastBit, what);
            PsKeyParts parts;
            parseKey(info.category, field.key, &parts);
            // A field may be wider than the parameter's attribute says, but not narrower, or
            // encoding would cut off valid bits.
            QVERIFY2(width >= PsGetParameterAttrib(info.category, parts.id).bitWidth, what);
            end = qMax(end, field.lastBit + 1);
        }
        // The template must list the same keys in the same order as the table.
        QCOMPARE(keys, psTemplateKeys(info.category));
        QCOMPARE(int(table.size()), facts.lines);
        QCOMPARE(end, facts.bitsUsed);
        QCOMPARE(int((end - 1) / 8 + 1), facts.bytes);
        QCOMPARE(psBlobAlignment(info.category), facts.alignment);
    }
    QCOMPARE(usedWidths, allowedWidths);
}

void TestPsBitPlacement::givenRows()
{
    QVector<PsBitPlaceField> drawbar;
    // Nine blocks of 8 bits end at bit 71, so the percussion field follows at 72.
    for (uint block = 0; block < 9; ++block)
        drawbar.append({QStringLiteral("%1|DRAWBAR_BAR_POSITION|0").arg(block), 8 * block, 8 * block + 7});
    drawbar += QVector<PsBitPlaceField>{
        {"|DRAWBAR_PERCUSSION|0", 72, 73}, {"|DRAWBAR_PERCUSSION_DECAY_TIME|0", 74, 80},
        {"|DRAWBAR_KEYON_CLICK|0", 81, 81}, {"|DRAWBAR_KEYOFF_CLICK|0", 82, 82},
        {"|DRAWBAR_TYPE|0", 83, 83}, {"|DRAWBAR_VIBRATO_RATE|0", 84, 90},
        {"|DRAWBAR_VIBRATO_DEPTH|0", 96, 127}};
    const QVector<PsBitPlaceField> waveData = {
        {"|WAVEDATA_INFO_AREA|0", 0, 7}, {"|WAVEDATA_INFO_ADDRESS|0", 32, 63}, {"|WAVEDATA_INFO_SIZE|0", 64, 95}};
    const QList<QPair<PS::Category, QVector<PsBitPlaceField>>> tables = {
        {PS::Drawbar, drawbar},
        {PS::WaveData, waveData},
        {PS::Tone, {{"|TONE_SYS_FX_SEND_CHO_SEND|0", 0, 7}, {"|TONE_SYS_FX_SEND_REV_SEND|0", 8, 15},
                    {"|TONE_TIMBRE_NUM|0", 16, 31}}},
        {PS::Drum, {{"0:0|DRUM_INSTRUMENTS_SPLITS_NUMBER|0", 0, 15},
                    {"0:0|DRUM_INSTRUMENTS_SPLITS_RANGE_TOP|0", 16, 23},
                    {"0:1|DRUM_INSTRUMENTS_SPLITS_NUMBER|0", 32, 47}}},
        {PS::Synth, {{"0|SYNTH_OSC_ONOFF|0", 0, 0}, {"0|SYNTH_OSC_SPLIT_WAVE_SELECT|0", 1, 1}}},
    };
    for (const auto &[category, rows] : tables) {
        const QVector<PsBitPlaceField> table = psBitPlacementTable(category);
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(table.at(i).key, rows[i].key);
            QCOMPARE(table.at(i).firstBit, rows[i].firstBit);
            QCOMPARE(table.at(i).lastBit, rows[i].lastBit);
        }
        // These two are written out in full above, so their length is checked too; for the others
        // just the leading rows are compared.
        if (category == PS::Drawbar || category == PS::WaveData)
            QCOMPARE(table.size(), rows.size());
    }
    // Makes the test fail if the key is missing, where the loop alone would pass without comparing
    // anything.
    bool found = false;
    for (const PsBitPlaceField &field : psBitPlacementTable(PS::WaveParam)) {
        if (field.key == "|WAVEPARAM_SAMPLING_RATE|0") {
            found = true;
            QCOMPARE(field.firstBit, 544u);
            QCOMPARE(field.lastBit, 559u);
        }
    }
    QVERIFY(found);
}

void TestPsBitPlacement::shortAndLongBlobs()
{
    PsValueMap values;
    // All ones in each field, so a bit lost by the shortened blob shows up.
    for (const PsBitPlaceField &field : psBitPlacementTable(PS::Tone))
        values.insert(field.key, 0xFFFFFFFFu & fieldMask(field));
    const QByteArray full = encodePsBlob(PS::Tone, values, 4);
    const PsValueList decoded = decodePsBlobToList(PS::Tone, full.left(10));
    const QVector<PsBitPlaceField> table = psBitPlacementTable(PS::Tone);
    QCOMPARE(decoded.size(), table.size());
    for (int i = 0; i < table.size(); ++i) {
        const PsBitPlaceField &field = table[i];
        // Ten bytes hold bits 0 to 79. A field below bit 80 keeps its value, one from bit 80 on
        // reads 0, and one that straddles the limit keeps the bits that are present.
        const uint expected = field.lastBit < 80 ? values[field.key]
            : field.firstBit >= 80                ? 0u
                                                  : uint(kez::ted::data::extractBits(full.left(10), field.firstBit, field.lastBit));
        QVERIFY2(decoded[i].second == expected, qPrintable(field.key));
    }
    // Bytes beyond the end of the table must not affect the result.
    QCOMPARE(decodePsBlob(PS::Tone, full + QByteArray(100, '\xFF')), decodePsBlob(PS::Tone, full));
}

void TestPsBitPlacement::noTable_data()
{
    QTest::addColumn<int>("category");
    // Numbers 0, 4 and 12 are categories that have no table, while 49, -1 and 1000 are not
    // categories.
    for (int category : {4, 0, 12, 49, -1, 1000})
        QTest::addRow("%d", category) << category;
}

void TestPsBitPlacement::noTable()
{
    QFETCH(int, category);
    const PS::Category c = PS::Category(category);
    // Even with a value given, the result is an empty blob, not a zero-filled one.
    QVERIFY(encodePsBlob(c, PsValueMap{{"|PIANO_LFO_VIB_WAVE|0", 1}}, 4).isEmpty());
    QVERIFY(decodePsBlob(c, QByteArray(64, '\x55')).isEmpty());
    QVERIFY(decodePsBlobToList(c, QByteArray(64, '\x55')).isEmpty());
}

void TestPsBitPlacement::alignment_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("alignment");
    for (int category : {6, 8, 13, 19})
        QTest::addRow("%d", category) << category << 2;
    // The numbers 49, 1 and -1 name no category and still give 4.
    for (int category : {0, 2, 3, 7, 9, 42, 48, 49, 1, -1})
        QTest::addRow("%d", category) << category << 4;
}

void TestPsBitPlacement::alignment()
{
    QFETCH(int, category);
    QTEST(psBlobAlignment(PS::Category(category)), "alignment");
}

QTEST_GUILESS_MAIN(TestPsBitPlacement)
#include "tst_psbitplacement.moc"
