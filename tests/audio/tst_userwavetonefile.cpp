/*
 * Turns generated sine waves into tone file entries with userWaveToneEntries, reads them back with
 * readUserWaveTone and checks both the stored fields and the decoded audio. initTestCase loads the
 * template entries once, before the other tests; they work on copies, so a changed setting never
 * reaches the next test. The helpers decode an entry into a key-value map, change it and encode it
 * again, which lets a test pose as a previously opened or damaged file. Several tests also send
 * the entries through the container, so that what is checked has been serialised and parsed.
 */
#include "dataresources.h"
#include "psbitplacement.h"
#include "pstypes.h"
#include "qzdatafiles.h"
#include "splitsampleerrors.h"
#include "userwavetonefile.h"

#include <QHash>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>

using namespace kez::dman::audio;
using kez::dman::data::DataFileEntry;
using kez::ted::data::PsValueMap;
namespace TonePS = kez::dman::sysex::PS;

// The entries of user-wave tone files written from a wave and its splits and
// read back: layout, split settings, crest values, names and refused files.
class TestUserWaveToneFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void templateReadsAsASilentMonoTone();
    void roundTrip_data();
    void roundTrip();
    void newToneKeyRanges_data();
    void newToneKeyRanges();
    void openedToneKeepsItsRanges();
    void pansFollowTheLayout_data();
    void pansFollowTheLayout();
    void monoSaveLeavesTheRightChannelEmpty();
    void rightPartnersCopyAllButThePan();
    void crestRule_data();
    void crestRule();
    void crestFieldsHoldAddressesAndPairs();
    void maskedCrestFieldsRestoreNothing();
    void crestRestoreOnFullWidthValues();
    void toneName_data();
    void toneName();
    void refusedEntries_data();
    void refusedEntries();
    void hugeCrestOffsetIsIgnored();

private:
    QList<DataFileEntry> m_template;
};

namespace {

constexpr int kToneFileCodecTolerance = splitsampleerrors::kCodecTolerance;

// The splits of the round trips, in frames.
QList<SplitPoints> toneFileSplits()
{
    // The second split loops at its own start and the others loop later, so a round trip meets
    // both forms of the patch before the start. All ends stay within the 100000 frames that
    // toneFileSave generates.
    return {{1000, 5000, 20000}, {21000, 21000, 40000}, {41000, 50000, 60000}, {61000, 70000, 80000},
            {81000, 90000, 99000}};
}

// A sine wave of 16-bit samples, interleaved when stereo (the right channel
// at another frequency).
QByteArray toneFileSineWave(int frames, bool stereo)
{
    QByteArray pcm;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < (stereo ? 2 : 1); ++c) {
            // The amplitude of 8000 keeps each rounded value well inside 16 bits. Different steps
            // for the two channels make swapped or mixed channels visible in a comparison.
            const qint16 sample = qint16(std::lround(8000 * std::sin(i * (c ? 0.05 : 0.03))));
            pcm.append(reinterpret_cast<const char *>(&sample), 2);
        }
    }
    return pcm;
}

qint16 toneFileSample(const QByteArray &pcm, qint64 frame)
{
    // Expects a single channel, two bytes a frame, and does no range check: the caller must pass a
    // frame that lies within the data.
    return qFromLittleEndian<qint16>(pcm.constData() + 2 * frame);
}

// The entries through the container: set, written, parsed again.
QList<DataFileEntry> toneFileThroughContainer(const QList<DataFileEntry> &entries)
{
    kez::dman::file::QzSamplingDataFile written;
    written.setEntries(entries);
    QByteArray bytes;
    written.serialise(bytes);
    kez::dman::file::QzSamplingDataFile read;
    // A parse error gives an empty list, which the callers notice through a wrong entry count or a
    // tone that cannot be read.
    return read.parse(bytes) == 0 ? read.entries() : QList<DataFileEntry>();
}

// The values of the first entry with `id`, or of the `index`-th of them.
PsValueMap toneFileValues(const QList<DataFileEntry> &entries, int id, int index = 0)
{
    for (const DataFileEntry &entry : entries) {
        // The index is counted down only when the id matches, because && stops at the first false
        // operand. Index 2 therefore passes over two entries with this id, however many others lie
        // between them.
        if (entry.id == id && index-- == 0)
            return kez::ted::data::decodePsBlob(TonePS::Category(id), entry.data);
    }
    // An entry that is not found reads as an empty map, in which value() then gives 0 for whatever
    // key is asked.
    return {};
}

// Replaces the `index`-th entry with `id` by `values`.
void toneFileStore(QList<DataFileEntry> &entries, int id, const PsValueMap &values, int index = 0)
{
    for (DataFileEntry &entry : entries) {
        // After the match the index goes on to -1 and below and never meets 0 again, so one entry
        // at most is replaced although the loop runs to the end.
        if (entry.id == id && index-- == 0) {
            const auto category = TonePS::Category(id);
            // The whole blob is replaced, not just the changed keys. Callers decode the entry,
            // alter a few values and hand back the full map, so that the remaining values are
            // carried along.
            entry.data = kez::ted::data::encodePsBlob(category, values, kez::ted::data::psBlobAlignment(category));
        }
    }
}

// The bytes of the first entry with `id`.
QByteArray toneFileBlob(const QList<DataFileEntry> &entries, int id)
{
    for (const DataFileEntry &entry : entries) {
        if (entry.id == id)
            return entry.data;
    }
    return {};
}

QByteArray toneFileWaveData(const QList<DataFileEntry> &entries)
{
    return toneFileBlob(entries, TonePS::WaveData);
}

QString toneFileKey(int block, const char *name)
{
    // Block 7 and SAMPLING_SPLIT_PAN give "7|SAMPLING_SPLIT_PAN|0". Values that do not belong to a
    // block have an empty first part and are written out where they are used; in the tone name the
    // last part counts the characters.
    return QStringLiteral("%1|%2|0").arg(block).arg(QLatin1String(name));
}

UserWaveToneSave toneFileSave(bool stereo, int rate, const QList<SplitPoints> &splits)
{
    // Only the wave, its layout, the rate and the splits are set here. Tests that depend on
    // fromTemplate, loadedStereo or importedWaveName set these on the returned object before
    // saving.
    UserWaveToneSave save;
    save.converted = toneFileSineWave(100000, stereo);
    save.stereo = stereo;
    save.rate = rate;
    save.splits = splits;
    return save;
}

} // namespace

void TestUserWaveToneFile::initTestCase()
{
    // The template is loaded from a Qt resource path, so the resources have to be set up before
    // the load.
    kez::dman::data::initDataResources();
    kez::dman::file::QzSamplingDataFile file;
    QCOMPARE(file.load(QStringLiteral(":/empty/q70/Untitled.ZWT")), 0);
    m_template = file.entries();
    // The round trip expects this same count again: saving replaces the contents of entries but
    // neither adds nor drops one.
    QCOMPARE(m_template.size(), 23);
}

void TestUserWaveToneFile::templateReadsAsASilentMonoTone()
{
    // The template's rate, 46875, is neither of the two rates the save tests use, so this also
    // shows that the rate is read from the file and not assumed.
    UserWaveToneLoad tone;
    QVERIFY(readUserWaveTone(m_template, tone));
    QCOMPARE(tone.rate, 46875);
    QVERIFY(!tone.stereo);
    // The stored points 0 lie within the first block's scale: frame 0, not a wrapped position.
    QCOMPARE(tone.splits, QList<SplitPoints>(5));
    // 1023 blocks of 510 silent samples.
    QCOMPARE(tone.pcm.first, QByteArray(2 * 521730, '\0'));
    QVERIFY(tone.pcm.second.isEmpty());
}

void TestUserWaveToneFile::roundTrip_data()
{
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<int>("rate");
    QTest::newRow("21 kHz mono") << false << UserWaveRate21kHz;
    QTest::newRow("21 kHz stereo") << true << UserWaveRate21kHz;
    QTest::newRow("42 kHz mono") << false << UserWaveRate42kHz;
    QTest::newRow("42 kHz stereo") << true << UserWaveRate42kHz;
}

void TestUserWaveToneFile::roundTrip()
{
    // Checks the saved file from two sides: first the raw stream positions and parameters, then
    // the tone that the reader makes of them. An error made alike in writing and reading would
    // pass the second part but not the first.
    QFETCH(bool, stereo);
    QFETCH(int, rate);
    const UserWaveToneSave save = toneFileSave(stereo, rate, toneFileSplits());
    const QList<DataFileEntry> entries = toneFileThroughContainer(userWaveToneEntries(m_template, save));
    QCOMPARE(entries.size(), 23);

    // The wave data: header, streams at their fields, zero between.
    QByteArray left;
    QByteArray right;
    splitChannels(save.converted, stereo, left, right);
    // The expected stream comes from the same preparation and encoder as the saved one, so this
    // comparison proves where the stream lies and that it is complete. Whether it decodes to the
    // right sound is left to the error check at the end.
    NdpcmWave expectedLeft{prepareUserWaveChannel(left, save.splits, capacityFor(stereo)).samples, {}};
    // Encoding works in place: afterwards samples holds the coded stream, and its size is the one
    // the header has to state.
    NdpcmConverter::encode(expectedLeft);
    const QByteArray wave = toneFileWaveData(entries);
    QCOMPARE(wave.size(), UserWaveDataEntryBytes);
    // The entry begins with two little-endian 32-bit sizes, the left stream's and then the right
    // stream's, the second being 0 for a mono wave.
    QCOMPARE(qFromLittleEndian<qint32>(wave.constData()), qint32(expectedLeft.samples.size()));
    QCOMPARE(qFromLittleEndian<qint32>(wave.constData() + 4), stereo ? qint32(expectedLeft.samples.size()) : 0);
    QCOMPARE(wave.mid(8, 500), QByteArray(500, '\0'));
    QCOMPARE(wave.mid(UserWaveLeftStreamOffset, expectedLeft.samples.size()), expectedLeft.samples);
    if (stereo) {
        NdpcmWave expectedRight{prepareUserWaveChannel(right, save.splits, capacityFor(true)).samples, {}};
        NdpcmConverter::encode(expectedRight);
        // The gap behind the left channel's area has to stay zero, which would fail if a left
        // stream ran past its end.
        QCOMPARE(wave.mid(UserWaveStereoLeftEnd, 512), QByteArray(512, '\0'));
        QCOMPARE(wave.mid(UserWaveRightStreamOffset, expectedRight.samples.size()), expectedRight.samples);
    }

    // The wave parameters: right positions 262144 further on, the format's settings.
    for (int k = 0; k < 10; ++k) {
        // Ten entries share the WaveParam id: 0 to 4 describe the left splits and 5 to 9 the right
        // ones, so entry 7 has entry 2 as its partner.
        const PsValueMap values = toneFileValues(entries, TonePS::WaveParam, k);
        QCOMPARE(values.value(QStringLiteral("|WAVEPARAM_PITCH_KEYCENT_PITCH_KEY_CENT|0")),
                 rate == UserWaveRate42kHz ? 0u : 59392u);
        QCOMPARE(values.value(QStringLiteral("|WAVEPARAM_SAMPLING_RATE|0")), uint(rate));
        QCOMPARE(values.value(QStringLiteral("|WAVEPARAM_WAVE_FORMAT|0")), 8u);
        QCOMPARE(values.value(QStringLiteral("|WAVEPARAM_NORMALIZATION_VALUE|0")), 96u);
        if (k < 5 || !stereo)
            continue;
        const PsValueMap partner = toneFileValues(entries, TonePS::WaveParam, k - 5);
        const auto at = [](const PsValueMap &map, const char *name) { return map.value(toneFileKey(0, name)); };
        QCOMPARE(at(values, "WAVEPARAM_START_POINTS_POINT"), at(partner, "WAVEPARAM_START_POINTS_POINT") + 262144);
        // The loop top is stored 256 times finer than the start and the end, so the same distance
        // appears as 262144 * 256 = 67108864.
        QCOMPARE(at(values, "WAVEPARAM_LOOP_POINTS_TOP"), at(partner, "WAVEPARAM_LOOP_POINTS_TOP") + 67108864);
        QCOMPARE(at(values, "WAVEPARAM_LOOP_POINTS_END"), at(partner, "WAVEPARAM_LOOP_POINTS_END") + 262144);
    }

    // Read back: the same splits; every sample, the pairs the save patched
    // around the splits included, within the codec's error.
    UserWaveToneLoad tone;
    QVERIFY(readUserWaveTone(entries, tone));
    QCOMPARE(tone.rate, rate);
    QCOMPARE(tone.stereo, stereo);
    QCOMPARE(tone.splits, save.splits);
    QCOMPARE(tone.pcm.second.isEmpty(), !stereo);
    if (stereo)
        QCOMPARE(tone.pcm.second.size(), tone.pcm.first.size());
    // The codec loses detail, so the samples are held to a tolerance instead of being compared for
    // equality. Errors near the splits are reported separately, since that is where the save
    // patched sample pairs that the reader has to put back.
    for (const auto &[original, decoded] : {std::pair{left, tone.pcm.first}, std::pair{right, tone.pcm.second}}) {
        const splitsampleerrors::Errors errors = splitsampleerrors::compare(original, decoded, save.splits);
        QVERIFY2(errors.nearSplits <= kToneFileCodecTolerance && errors.elsewhere <= kToneFileCodecTolerance,
                 qPrintable(QStringLiteral("%1 near the splits, %2 elsewhere").arg(errors.nearSplits).arg(errors.elsewhere)));
    }
}

void TestUserWaveToneFile::newToneKeyRanges_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<QList<uint>>("ranges"); // low, high, base of each split
    // The last existing split reaches up to key 127. With three splits the third goes from 60 to
    // 127 instead of 71, while the two missing ones keep 72 to 83 and 84 to 95. A single split
    // covers the whole keyboard, and all blocks take over its range and its base 65.
    QTest::newRow("one split") << 1 << QList<uint>{0, 127, 65, 0, 127, 65, 0, 127, 65, 0, 127, 65, 0, 127, 65};
    QTest::newRow("three splits") << 3 << QList<uint>{0, 47, 41, 48, 59, 53, 60, 127, 65, 72, 83, 77, 84, 95, 89};
    QTest::newRow("five splits") << 5 << QList<uint>{0, 47, 41, 48, 59, 53, 60, 71, 65, 72, 83, 77, 84, 127, 89};
    // Without an existing split nothing is widened, so the fifth range ends at 95 and not at 127.
    QTest::newRow("none") << 0 << QList<uint>{0, 47, 41, 48, 59, 53, 60, 71, 65, 72, 83, 77, 84, 95, 89};
}

void TestUserWaveToneFile::newToneKeyRanges()
{
    QFETCH(int, existing);
    QFETCH(QList<uint>, ranges);
    QList<SplitPoints> splits = toneFileSplits();
    // A split whose start lies just before its end and whose loop is at its end does not exist.
    for (int s = existing; s < 5; ++s)
        splits[s] = {99998, 99999, 99999};
    UserWaveToneSave save = toneFileSave(true, UserWaveRate21kHz, splits);
    // Default key ranges are expected only for a tone made from the template;
    // openedToneKeepsItsRanges covers the other value of this flag.
    save.fromTemplate = true;
    save.loadedStereo = true;
    const PsValueMap values = toneFileValues(userWaveToneEntries(m_template, save), TonePS::Sampling);
    for (int block = 0; block < 10; ++block) {
        // Blocks 5 to 9 are the right partners of 0 to 4. Block 7 gives s = 2 and so reads
        // ranges[6] to ranges[8], the same three numbers as block 2.
        const int s = block % 5;
        QCOMPARE(values.value(toneFileKey(block, "SAMPLING_SPLIT_KEY_RANGE_LOW")), ranges[3 * s]);
        QCOMPARE(values.value(toneFileKey(block, "SAMPLING_SPLIT_KEY_RANGE_HIGH")), ranges[3 * s + 1]);
        QCOMPARE(values.value(toneFileKey(block, "SAMPLING_SPLIT_KEY_FOLLOW_BASE")), ranges[3 * s + 2]);
        QCOMPARE(values.value(toneFileKey(block, "SAMPLING_SPLIT_ORIGINAL_KEY")), ranges[3 * s + 2]);
        QCOMPARE(values.value(toneFileKey(block, "SAMPLING_SPLIT_EXISTENCE")), s < existing ? 1u : 0u);
    }
}

void TestUserWaveToneFile::openedToneKeepsItsRanges()
{
    QList<DataFileEntry> loaded = m_template;
    PsValueMap sampling = toneFileValues(loaded, TonePS::Sampling);
    // All ten blocks get different values, so the result tells which block a saved range came
    // from.
    for (int block = 0; block < 10; ++block) {
        sampling[toneFileKey(block, "SAMPLING_SPLIT_KEY_RANGE_LOW")] = uint(10 + block);
        sampling[toneFileKey(block, "SAMPLING_SPLIT_KEY_RANGE_HIGH")] = uint(100 + block);
    }
    toneFileStore(loaded, TonePS::Sampling, sampling);
    UserWaveToneSave save = toneFileSave(false, UserWaveRate21kHz, toneFileSplits());
    save.fromTemplate = false;
    const PsValueMap values = toneFileValues(userWaveToneEntries(loaded, save), TonePS::Sampling);
    for (int block = 0; block < 5; ++block) {
        QCOMPARE(values.value(toneFileKey(block, "SAMPLING_SPLIT_KEY_RANGE_LOW")), uint(10 + block));
        QCOMPARE(values.value(toneFileKey(block, "SAMPLING_SPLIT_KEY_RANGE_HIGH")), uint(100 + block));
        // The right partners repeat the left blocks.
        QCOMPARE(values.value(toneFileKey(block + 5, "SAMPLING_SPLIT_KEY_RANGE_LOW")), uint(10 + block));
    }
}

void TestUserWaveToneFile::pansFollowTheLayout_data()
{
    QTest::addColumn<bool>("loadedStereo");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<QList<uint>>("loadedPans"); // left block, right block
    QTest::addColumn<QList<uint>>("savedPans");
    // The shift is 63 to each side of the centre: 64 - 63 = 1 on the left and 64 + 63 = 127 on the
    // right.
    QTest::newRow("mono to stereo") << false << true << QList<uint>{64, 64} << QList<uint>{1, 127};
    QTest::newRow("stereo to mono") << true << false << QList<uint>{1, 127} << QList<uint>{64, 64};
    // Going back to mono adds the 63 to the left pan again: 1 becomes 64, and 127 + 63 = 190 is
    // held at 127. The right block ends up with the same value as the left in both rows.
    QTest::newRow("stereo to mono, clamped") << true << false << QList<uint>{127, 127} << QList<uint>{127, 127};
    QTest::newRow("layout kept") << true << true << QList<uint>{20, 90} << QList<uint>{20, 90};
}

void TestUserWaveToneFile::pansFollowTheLayout()
{
    QFETCH(bool, loadedStereo);
    QFETCH(bool, stereo);
    QFETCH(QList<uint>, loadedPans);
    QFETCH(QList<uint>, savedPans);
    QList<DataFileEntry> loaded = m_template;
    PsValueMap sampling = toneFileValues(loaded, TonePS::Sampling);
    // The five splits get the same pair of pans, so one expected pair is enough for all of them.
    for (int s = 0; s < 5; ++s) {
        sampling[toneFileKey(s, "SAMPLING_SPLIT_PAN")] = loadedPans[0];
        sampling[toneFileKey(s + 5, "SAMPLING_SPLIT_PAN")] = loadedPans[1];
    }
    toneFileStore(loaded, TonePS::Sampling, sampling);
    UserWaveToneSave save = toneFileSave(stereo, UserWaveRate21kHz, toneFileSplits());
    // The pans move only when the loaded and the saved layout differ, so both flags have to be set
    // for a row to mean anything.
    save.loadedStereo = loadedStereo;
    const PsValueMap values = toneFileValues(userWaveToneEntries(loaded, save), TonePS::Sampling);
    for (int s = 0; s < 5; ++s) {
        QCOMPARE(values.value(toneFileKey(s, "SAMPLING_SPLIT_PAN")), savedPans[0]);
        QCOMPARE(values.value(toneFileKey(s + 5, "SAMPLING_SPLIT_PAN")), savedPans[1]);
    }
    QCOMPARE(values.value(QStringLiteral("|SAMPLING_LOOPER_CHANNEL|0")), stereo ? 1u : 0u);
}

void TestUserWaveToneFile::monoSaveLeavesTheRightChannelEmpty()
{
    const UserWaveToneSave save = toneFileSave(false, UserWaveRate21kHz, toneFileSplits());
    const QList<DataFileEntry> entries = userWaveToneEntries(m_template, save);
    const PsValueMap sampling = toneFileValues(entries, TonePS::Sampling);
    QCOMPARE(sampling.value(QStringLiteral("|SAMPLING_LOOPER_CHANNEL|0")), 0u);
    // The right blocks remain in the file after a mono save, but they must be marked as not
    // existing, with their crest fields and wave positions cleared.
    for (int block = 5; block < 10; ++block) {
        QCOMPARE(sampling.value(toneFileKey(block, "SAMPLING_SPLIT_EXISTENCE")), 0u);
        for (const char *name : {"SAMPLING_SPLIT_CRESTVALUE_BEFORE_START_POINT",
                                 "SAMPLING_SPLIT_CRESTVALUE_BEFORE_START_VALUE",
                                 "SAMPLING_SPLIT_CRESTVALUE_AFTER_END_POINT", "SAMPLING_SPLIT_CRESTVALUE_AFTER_END_VALUE"})
            QCOMPARE(sampling.value(toneFileKey(block, name)), 0u);
        const PsValueMap waveParam = toneFileValues(entries, TonePS::WaveParam, block);
        for (const char *name : {"WAVEPARAM_START_POINTS_POINT", "WAVEPARAM_LOOP_POINTS_TOP", "WAVEPARAM_LOOP_POINTS_END",
                                 "WAVEPARAM_START_POINTS_INTEGRAL_WAVE", "WAVEPARAM_LOOP_POINTS_INTEGRAL_WAVE"})
            QCOMPARE(waveParam.value(toneFileKey(0, name)), 0u);
    }
    // The left blocks exist and carry crest points.
    QCOMPARE(sampling.value(toneFileKey(0, "SAMPLING_SPLIT_EXISTENCE")), 1u);
    // The point is an address with the channel's base added, so it is not zero even for a pair at
    // the very beginning of the wave.
    QVERIFY(sampling.value(toneFileKey(0, "SAMPLING_SPLIT_CRESTVALUE_AFTER_END_POINT")) != 0);
    const QByteArray wave = toneFileWaveData(entries);
    QCOMPARE(qFromLittleEndian<qint32>(wave.constData() + 4), 0);
}

void TestUserWaveToneFile::rightPartnersCopyAllButThePan()
{
    QList<DataFileEntry> loaded = m_template;
    PsValueMap sampling = toneFileValues(loaded, TonePS::Sampling);
    // Volume and cutoff are changed on the left side only, whereas the pan gets separate values on
    // both sides. After saving, a right block should show the left volume and cutoff beside its
    // own pan.
    for (int s = 0; s < 5; ++s) {
        sampling[toneFileKey(s, "SAMPLING_SPLIT_VOLUME")] = uint(100 + s);
        sampling[toneFileKey(s, "SAMPLING_SPLIT_CUTOFF")] = uint(50 + s);
        sampling[toneFileKey(s, "SAMPLING_SPLIT_PAN")] = uint(30 + s);
        sampling[toneFileKey(s + 5, "SAMPLING_SPLIT_PAN")] = uint(90 + s);
    }
    toneFileStore(loaded, TonePS::Sampling, sampling);
    UserWaveToneSave save = toneFileSave(true, UserWaveRate21kHz, toneFileSplits());
    // The loaded and the saved layout are both stereo, which rules out the pan shift, so 90 + s
    // has to come back unchanged.
    save.loadedStereo = true;
    const PsValueMap values = toneFileValues(userWaveToneEntries(loaded, save), TonePS::Sampling);
    for (int s = 0; s < 5; ++s) {
        QCOMPARE(values.value(toneFileKey(s + 5, "SAMPLING_SPLIT_VOLUME")), uint(100 + s));
        QCOMPARE(values.value(toneFileKey(s + 5, "SAMPLING_SPLIT_CUTOFF")), uint(50 + s));
        QCOMPARE(values.value(toneFileKey(s + 5, "SAMPLING_SPLIT_PAN")), uint(90 + s));
        QCOMPARE(values.value(toneFileKey(s + 5, "SAMPLING_SPLIT_EXISTENCE")), 1u);
    }
}

void TestUserWaveToneFile::crestRule_data()
{
    QTest::addColumn<uint>("start");
    QTest::addColumn<uint>("loop");
    QTest::addColumn<uint>("end");
    QTest::addColumn<qint64>("beforeOffset");
    QTest::addColumn<QList<int>>("beforeFrames"); // the frames saved before the start
    QTest::addColumn<QList<int>>("afterFrames");  // the frames saved from the end on (-1: beyond the wave)
    QTest::addColumn<QList<int>>("beforePatch");  // what stands before the start afterwards (-1: zero)
    QTest::addColumn<QList<int>>("afterPatch");   // what stands from the end on afterwards
    // The pair before the start begins at byte 2 * min(start, loop) - 4, here 16, and covers
    // frames 8 and 9. As the loop is at the start, the pair from the end is copied there, and the
    // pair from the loop is copied to the end.
    QTest::newRow("loop at start") << 10u << 10u << 50u << qint64(16) << QList<int>{8, 9} << QList<int>{50, 51}
                                   << QList<int>{50, 51} << QList<int>{10, 11};
    QTest::newRow("loop later") << 10u << 20u << 50u << qint64(16) << QList<int>{8, 9} << QList<int>{50, 51}
                                << QList<int>{-1, -1} << QList<int>{20, 21};
    // With the loop at 20 ahead of the start at 30, the smaller point counts: 2 * 20 - 4 = 36,
    // which is frame 18.
    QTest::newRow("loop earlier") << 30u << 20u << 50u << qint64(36) << QList<int>{18, 19} << QList<int>{50, 51}
                                  << QList<int>{-1, -1} << QList<int>{20, 21};
    // The offset -4 puts the whole pair in front of the wave, so nothing is saved or patched
    // there; in the next row the offset -2 leaves just frame 0 of the pair.
    QTest::newRow("start at frame 0") << 0u << 5u << 50u << qint64(-4) << QList<int>{} << QList<int>{50, 51}
                                      << QList<int>{} << QList<int>{5, 6};
    QTest::newRow("start at frame 1") << 1u << 5u << 50u << qint64(-2) << QList<int>{0} << QList<int>{50, 51}
                                      << QList<int>{-1} << QList<int>{5, 6};
    // Frame 150 lies outside the 100 frames, so the pair saved from there is zeros. The patch is
    // written all the same, for which the buffer has to grow.
    QTest::newRow("end beyond the wave") << 10u << 20u << 150u << qint64(16) << QList<int>{8, 9}
                                         << QList<int>{-1, -1} << QList<int>{-1, -1} << QList<int>{20, 21};
}

void TestUserWaveToneFile::crestRule()
{
    QFETCH(uint, start);
    QFETCH(uint, loop);
    QFETCH(uint, end);
    QFETCH(qint64, beforeOffset);
    QFETCH(QList<int>, beforeFrames);
    QFETCH(QList<int>, afterFrames);
    QFETCH(QList<int>, beforePatch);
    QFETCH(QList<int>, afterPatch);
    // Frame i holds 1000 + i, so saved and patched pairs tell where they came from.
    QByteArray wave;
    for (int i = 0; i < 100; ++i) {
        const qint16 sample = qint16(1000 + i);
        wave.append(reinterpret_cast<const char *>(&sample), 2);
    }
    const auto frames = [](const QList<int> &list) {
        QByteArray bytes;
        for (int frame : list) {
            // A frame of -1 in the table stands for a zero sample, which no frame of the wave
            // contains, as they start at 1000.
            const qint16 sample = qint16(frame < 0 ? 0 : 1000 + frame);
            bytes.append(reinterpret_cast<const char *>(&sample), 2);
        }
        return bytes;
    };
    // Only split 1; the others at frame 0 copy frames 0 and 1 onto themselves.
    const QList<SplitPoints> splits{{start, loop, end}, {}, {}, {}, {}};
    const UserWaveChannel channel = prepareUserWaveChannel(wave, splits, UserWaveMonoCapacity);
    // The positions in a record are bytes, two for each frame, with 4 added: a start at 10 becomes
    // 24 and an end at 50 becomes 104.
    QCOMPARE(channel.records.first(), (WavePointRecord{qint32(2 * start + 4), qint32(2 * loop + 4), qint32(2 * end + 4), 0, 0}));
    // Each of the five splits leaves two records in a row, the pair before its start and the pair
    // from its end, so the first split owns 0 and 1.
    QCOMPARE(channel.crests.size(), 10);
    const UserWaveCrestRecord &before = channel.crests.at(0);
    const UserWaveCrestRecord &after = channel.crests.at(1);
    QVERIFY(before.valid && after.valid);
    QCOMPARE(before.offset, beforeOffset);
    QCOMPARE(before.bytes, frames(beforeFrames));
    QCOMPARE(after.offset, qint64(2 * end));
    QCOMPARE(after.bytes, frames(afterFrames));
    // An end at 50 needs 104 bytes and leaves the 200 bytes of the wave as they are; an end at 150
    // needs 2 * 150 + 4 = 304 and extends the buffer.
    QCOMPARE(channel.samples.size(), std::max<qsizetype>(wave.size(), 2 * end + 4));
    // Cuts off the part of the pair that lies in front of the wave. For the offset -2 the
    // comparison starts at 0 and spans 2 bytes, for -4 it spans none.
    const qint64 firstPatched = std::max<qint64>(beforeOffset, 0);
    QCOMPARE(channel.samples.mid(firstPatched, beforeOffset + 4 - firstPatched), frames(beforePatch));
    QCOMPARE(channel.samples.mid(2 * end, 4), frames(afterPatch));
    // Nothing else moved within the wave.
    for (qint64 at = 0; at < wave.size(); ++at) {
        if ((at >= beforeOffset && at < beforeOffset + 4) || (at >= 2 * end && at < 2 * end + 4))
            continue;
        QCOMPARE(channel.samples.at(at), wave.at(at));
    }
}

// Each crest field of a saved stereo tone, read from the sampling blob by its
// placement: the wave-memory address (the channel's base plus the pair's byte
// offset) and the unpatched sample pair as a little-endian int32, all 32 bits.
void TestUserWaveToneFile::crestFieldsHoldAddressesAndPairs()
{
    const UserWaveToneSave save = toneFileSave(true, UserWaveRate21kHz, toneFileSplits());
    const QByteArray blob = toneFileBlob(toneFileThroughContainer(userWaveToneEntries(m_template, save)), TonePS::Sampling);
    QHash<QString, kez::ted::data::PsBitPlaceField> placement;
    // Fields are looked up by key in the placement table and read as bits straight from the blob,
    // so the check does not depend on the decoder that the other tests use.
    for (const kez::ted::data::PsBitPlaceField &field : kez::ted::data::psBitPlacementTable(TonePS::Sampling))
        placement.insert(field.key, field);
    const auto stored = [&](int block, const char *name) {
        const kez::ted::data::PsBitPlaceField field = placement.value(toneFileKey(block, name));
        // Both bit numbers are inclusive, so a difference of 31 means a full 32-bit field. A field
        // of another width reads as 0, which can never equal the address expected for a point.
        return field.lastBit - field.firstBit == 31 ? quint32(kez::ted::data::extractBits(blob, field.firstBit, field.lastBit))
                                                    : 0u;
    };
    QByteArray left;
    QByteArray right;
    splitChannels(save.converted, true, left, right);
    bool negativePair = false;
    for (int block = 0; block < 10; ++block) {
        const SplitPoints points = save.splits.at(block % 5);
        // The addresses are spelled out as numbers, so a changed base constant would be noticed
        // here. The right channel's base lies 410008 bytes above the left one.
        const quint32 base = block < 5 ? 469986016u : 470396024u;
        const QByteArray &channel = block < 5 ? left : right;
        // For block 0 this gives 2 * 1000 - 4 = 1996 and so the address 469988012; its end at
        // 20000 gives the offset 40000 and the address 470026016. The unsigned subtraction cannot
        // wrap, as the lowest point of the test splits is 1000.
        const quint32 beforeOffset = 2 * std::min(points.start, points.loop) - 4;
        const quint32 afterOffset = 2 * points.end;
        // The expected pair comes from the wave before saving, because the stored stream already
        // holds the patched samples. Read as one little-endian number, the earlier sample forms
        // the low half.
        const quint32 beforePair = qFromLittleEndian<quint32>(channel.constData() + beforeOffset);
        const quint32 afterPair = qFromLittleEndian<quint32>(channel.constData() + afterOffset);
        QCOMPARE(stored(block, "SAMPLING_SPLIT_CRESTVALUE_BEFORE_START_POINT"), base + beforeOffset);
        QCOMPARE(stored(block, "SAMPLING_SPLIT_CRESTVALUE_BEFORE_START_VALUE"), beforePair);
        QCOMPARE(stored(block, "SAMPLING_SPLIT_CRESTVALUE_AFTER_END_POINT"), base + afterOffset);
        QCOMPARE(stored(block, "SAMPLING_SPLIT_CRESTVALUE_AFTER_END_VALUE"), afterPair);
        // Turns true once some pair uses its top byte, that is, exceeds what 24 bits can hold.
        negativePair = negativePair || (beforePair | afterPair) > 0xFFFFFFu;
    }
    // Some pair ends in a negative sample: its top byte is in the blob too.
    QVERIFY(negativePair);
}

// A file whose crest fields were cut to 24 bits holds points below their
// bases: it still opens, the patched pairs staying as they were coded.
void TestUserWaveToneFile::maskedCrestFieldsRestoreNothing()
{
    const UserWaveToneSave save = toneFileSave(true, UserWaveRate21kHz, toneFileSplits());
    const QList<DataFileEntry> entries = userWaveToneEntries(m_template, save);
    // Works on a copy of the entries and masks points and values alike. The mask 0 gives the
    // reference, a file whose crest points are all 0 and so below any base.
    const auto withCrests = [&entries](uint mask) {
        QList<DataFileEntry> changed = entries;
        PsValueMap sampling = toneFileValues(changed, TonePS::Sampling);
        for (auto it = sampling.begin(); it != sampling.end(); ++it) {
            if (it.key().contains(QLatin1String("CRESTVALUE")))
                it.value() &= mask;
        }
        toneFileStore(changed, TonePS::Sampling, sampling);
        return toneFileThroughContainer(changed);
    };
    UserWaveToneLoad masked;
    // Masking the left base 0x1C036AE0 leaves 0x036AE0. The masked points keep their small offsets
    // on top of that and so end up far below the base the reader compares them with.
    QVERIFY(readUserWaveTone(withCrests(0xFFFFFFu), masked));
    UserWaveToneLoad without;
    QVERIFY(readUserWaveTone(withCrests(0), without));
    QCOMPARE(masked.pcm.first, without.pcm.first);
    QCOMPARE(masked.pcm.second, without.pcm.second);
    // The split points survive the damage, so they are not derived from the crest fields.
    QCOMPARE(masked.splits, save.splits);
    // Split 2 loops at its start: the pair from its end stands before it.
    QByteArray left;
    QByteArray right;
    splitChannels(save.converted, true, left, right);
    const SplitPoints points = save.splits.at(1);
    for (const auto &[original, decoded] : {std::pair{left, masked.pcm.first}, std::pair{right, masked.pcm.second}}) {
        // The split is 21000, 21000, 40000: the patch put frame 40000 at frame 20998, and with
        // nothing restored it is still there after decoding. The subtraction is done in int, so it
        // cannot overflow 16 bits.
        const int error = std::abs(toneFileSample(decoded, points.start - 2) - toneFileSample(original, points.end));
        QVERIFY2(error <= kToneFileCodecTolerance, qPrintable(QString::number(error)));
    }
}

void TestUserWaveToneFile::crestRestoreOnFullWidthValues()
{
    constexpr qint64 capacity = 820000;
    // The offset is the address minus the base, here 10, and the value is unpacked into four bytes
    // with the lowest first.
    const UserWaveCrestRecord valid = userWaveCrestRecord(UserWaveLeftCrestBase + 10, 0x11223344, UserWaveLeftCrestBase, capacity);
    QVERIFY(valid.valid);
    QCOMPARE(valid.offset, qint64(10));
    QCOMPARE(valid.bytes, QByteArray("\x44\x33\x22\x11", 4));
    // An address below the base must be refused and not turned into a negative or wrapped offset.
    QVERIFY(!userWaveCrestRecord(UserWaveLeftCrestBase - 4, 1, UserWaveLeftCrestBase, capacity).valid);
    QVERIFY(!userWaveCrestRecord(0x036AE0, 1, UserWaveLeftCrestBase, capacity).valid); // the 24-bit field
    QVERIFY(!userWaveCrestRecord(UserWaveRightCrestBase + 410001, 1, UserWaveRightCrestBase, 410000).valid);
    const UserWaveCrestRecord atCapacity =
        userWaveCrestRecord(UserWaveRightCrestBase + 410000, 0x01020304, UserWaveRightCrestBase, 410000);
    // The limit itself is still accepted: offset 410000 passes with a capacity of 410000, while
    // 410001 was refused above.
    QVERIFY(atCapacity.valid);

    QByteArray samples(20, '\x7f');
    // Three cases in one call: a record inside the buffer, an invalid one that has to be skipped,
    // and one at byte 24, behind the 20 bytes present. The last one extends the buffer to 28 bytes
    // and fills the gap from 20 to 23 with zeros.
    restoreUserWaveCrests(samples, {valid, UserWaveCrestRecord(), {true, 24, QByteArray("\x01\x02\x03\x04", 4)}});
    QCOMPARE(samples.size(), 28);
    QCOMPARE(samples.mid(10, 4), QByteArray("\x44\x33\x22\x11", 4));
    QCOMPARE(samples.mid(20, 4), QByteArray(4, '\0'));
    QCOMPARE(samples.mid(24, 4), QByteArray("\x01\x02\x03\x04", 4));
    QCOMPARE(samples.left(10), QByteArray(10, '\x7f'));
}

void TestUserWaveToneFile::toneName_data()
{
    QTest::addColumn<QString>("imported");
    QTest::addColumn<QString>("name");
    // The file ending is dropped, each accented letter becomes an underscore, and the name is
    // filled up with spaces to the 16 characters of the field.
    QTest::newRow("imported") << QStringLiteral("R\u00e9 caf\u00e9.wav") << QStringLiteral("R_ caf_         ");
    // Only twelve characters of an imported name are used, although the field holds sixteen; the
    // last four are spaces.
    QTest::newRow("cut to twelve") << QStringLiteral("abcdefghijklmnop.x.wav") << QStringLiteral("abcdefghijkl    ");
    // Without an imported name the loaded one stays as it is, with all sixteen characters and not
    // cut to twelve.
    QTest::newRow("opened tone") << QString() << QStringLiteral("Loaded Name 1234");
}

void TestUserWaveToneFile::toneName()
{
    QFETCH(QString, imported);
    QFETCH(QString, name);
    QList<DataFileEntry> loaded = m_template;
    PsValueMap tone = toneFileValues(loaded, TonePS::Tone);
    const QString loadedName = QStringLiteral("Loaded Name 1234");
    // The name is stored with one key for each character, numbered 0 to 15 in the last part of the
    // key.
    for (int i = 0; i < 16; ++i)
        tone[QStringLiteral("|TONE_NAME|%1").arg(i)] = loadedName.at(i).unicode();
    toneFileStore(loaded, TonePS::Tone, tone);
    UserWaveToneSave save = toneFileSave(false, UserWaveRate21kHz, toneFileSplits());
    save.importedWaveName = imported;
    const PsValueMap values = toneFileValues(userWaveToneEntries(loaded, save), TonePS::Tone);
    QString saved;
    for (int i = 0; i < 16; ++i)
        saved.append(QChar(values.value(QStringLiteral("|TONE_NAME|%1").arg(i))));
    QCOMPARE(saved, name);
    // The changed mark is expected in all rows, including the one that keeps its name.
    QCOMPARE(values.value(QStringLiteral("|TONE_CHANGED|0")), 1u);
}

void TestUserWaveToneFile::refusedEntries_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("rate 0") << QStringLiteral("rate");
    QTest::newRow("six wave parameters") << QStringLiteral("waveparams");
    QTest::newRow("no sampling entry") << QStringLiteral("sampling");
    QTest::newRow("no wave data") << QStringLiteral("wavedata");
}

void TestUserWaveToneFile::refusedEntries()
{
    QFETCH(QString, fault);
    QList<DataFileEntry> entries = userWaveToneEntries(m_template, toneFileSave(false, UserWaveRate21kHz, toneFileSplits()));
    // The undamaged entries have to be readable first; otherwise a refusal further down would
    // prove nothing about the fault.
    UserWaveToneLoad good;
    QVERIFY(readUserWaveTone(entries, good));
    if (fault == QLatin1String("rate")) {
        PsValueMap values = toneFileValues(entries, TonePS::WaveParam);
        // Only the first of the ten wave parameter entries is changed, so one bad rate is enough
        // for the file to be refused.
        values[QStringLiteral("|WAVEPARAM_SAMPLING_RATE|0")] = 0;
        toneFileStore(entries, TonePS::WaveParam, values);
    } else {
        const int id = fault == QLatin1String("waveparams") ? TonePS::WaveParam
                     : fault == QLatin1String("sampling")   ? TonePS::Sampling
                                                            : TonePS::WaveData;
        // Counts the matching entries that may stay. With 6 the first six wave parameters pass and
        // the other four are erased; with 0 every entry with the id goes. It is captured by
        // reference so that copies of the predicate share one count.
        int keep = id == TonePS::WaveParam ? 6 : 0;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [id, &keep](const DataFileEntry &entry) { return entry.id == id && keep-- <= 0; }),
                      entries.end());
        // The container takes such a file.
        QCOMPARE(toneFileThroughContainer(entries).size(), entries.size());
    }
    // Starts from the good tone instead of an empty one, so the comparisons after the refusal can
    // show that a failed read leaves the caller's tone untouched.
    UserWaveToneLoad tone = good;
    QVERIFY(!readUserWaveTone(entries, tone));
    QCOMPARE(tone.pcm.first, good.pcm.first);
    QCOMPARE(tone.splits, good.splits);
}

void TestUserWaveToneFile::hugeCrestOffsetIsIgnored()
{
    QList<DataFileEntry> entries = userWaveToneEntries(m_template, toneFileSave(false, UserWaveRate21kHz, toneFileSplits()));
    UserWaveToneLoad plain;
    QVERIFY(readUserWaveTone(entries, plain));
    PsValueMap sampling = toneFileValues(entries, TonePS::Sampling);
    // The sum still fits 32 bits, so the address is not below the base; it has to be refused
    // because its offset is beyond the capacity. Accepting it would extend the buffer to about a
    // gigabyte.
    sampling[toneFileKey(0, "SAMPLING_SPLIT_CRESTVALUE_AFTER_END_POINT")] = UserWaveLeftCrestBase + 1000000000u;
    // The second split gets a valid record at byte 100, which shows that one refused record does
    // not stop the others from being restored.
    sampling[toneFileKey(1, "SAMPLING_SPLIT_CRESTVALUE_AFTER_END_POINT")] = UserWaveLeftCrestBase + 100;
    sampling[toneFileKey(1, "SAMPLING_SPLIT_CRESTVALUE_AFTER_END_VALUE")] = 0x7fff7fff;
    toneFileStore(entries, TonePS::Sampling, sampling);
    UserWaveToneLoad tone;
    QVERIFY(readUserWaveTone(toneFileThroughContainer(entries), tone));
    // The buffer keeps its size; only the valid record is written back.
    QCOMPARE(tone.pcm.first.size(), plain.pcm.first.size());
    // The value 0x7fff7fff is written with the lowest byte first, as ff 7f ff 7f, over frames 50
    // and 51.
    QCOMPARE(tone.pcm.first.mid(100, 4), QByteArray("\xff\x7f\xff\x7f", 4));
    QCOMPARE(tone.pcm.first.left(100), plain.pcm.first.left(100));
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestUserWaveToneFile)
#include "tst_userwavetonefile.moc"
