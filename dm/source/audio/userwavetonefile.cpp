/*
 * Builds the entries of a tone file from a converted wave, and reads such entries back into
 * samples and split points. On a save each channel is scaled, patched around its splits and
 * encoded once, and the results are then spread over the wave data, wave parameter and sampling
 * entries. The patches overwrite real samples, so the bytes they replace are stored with the
 * sampling values and put back after decoding. A load gathers what it needs from the entries
 * before it decodes, because the channel layout and the points decide how the stream is cut and
 * read. Split settings lie in ten blocks, 0 to 4 for the left channel and 5 to 9 for the right.
 */
#include "userwavetonefile.h"

#include "filenamesanitizer.h"
#include "psbitplacement.h"
#include "pstypes.h"
#include "samplingfunctions.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace kez::dman::audio {

namespace {

namespace PS = kez::dman::sysex::PS;
using kez::ted::data::PsValueMap;

// Encoded loop positions are held shifted left by this many bits, unlike start and end: position 3
// is stored as 768.
constexpr int kUserWaveToneLoopShift = 8;
// Two 16-bit samples, the amount saved and patched on either side of a split.
constexpr int kUserWaveCrestPairBytes = 4;
// Five blocks for each channel. The loader also uses this number as the count of one channel's
// crest records, two for each of its five splits.
constexpr int kUserWaveBlockCount = 2 * UserWaveSplitCount;
constexpr int kUserWaveWaveParamCount = 2 * UserWaveSplitCount;
// The bytes the right stream's field holds after the empty block in front of it.
constexpr int kUserWaveRightFieldBytes = UserWaveDataEntryBytes - UserWaveRightStreamOffset;
// The character code of a space, which fills the name after its last letter.
constexpr uint kUserWaveToneNameSpace = 32;
// The pitch key-cent of a 21 kHz tone (a 42 kHz tone stores 0).
constexpr uint kUserWave21kHzKeyCent = 0xE800;
constexpr uint kUserWaveSavedWaveFormat = 8;
constexpr uint kUserWaveSavedNormalisation = 96;
constexpr int kUserWavePanMax = 127;
// The stream position of the first sample; the two bytes before it are the
// first block's scale, which no point can address.
constexpr qint32 kUserWaveFirstSamplePosition = 3;

// The key ranges of a new tone's splits: low, high and base (also the original key).
struct UserWaveKeyRange
{
    uint low;
    uint high;
    uint base;
};
// Indexed by split, so the order matters. The ranges join without gaps, and the high key of the
// last existing split is replaced when the ranges are stored.
constexpr std::array<UserWaveKeyRange, UserWaveSplitCount> kUserWaveNewToneRanges{{
    {0, 47, 41},
    {48, 59, 53},
    {60, 71, 65},
    {72, 83, 77},
    {84, 95, 89},
}};
// A new tone with a single split spans every key.
constexpr UserWaveKeyRange kUserWaveSingleSplitRange{0, 127, 65};
constexpr uint kUserWaveTopKey = 127;

// The key of a value of one split block: "<block>|<name>|0".
QString userWaveBlockKey(int block, const char *name)
{
    // Split 1 has its left settings in block 1 and its right ones in block 6, so its right pan is
    // "6|SAMPLING_SPLIT_PAN|0".
    return QString::number(block) + QLatin1Char('|') + QLatin1String(name) + QLatin1String("|0");
}

// The key of a value of the whole set: "|<name>|0".
QString userWaveSetKey(const char *name)
{
    // The empty part before the first bar keeps these keys apart from the block keys, which start
    // with digits; userWaveCopyRightPartners relies on that.
    return QLatin1Char('|') + QLatin1String(name) + QLatin1String("|0");
}

PsValueMap userWaveEntryParameters(PS::Category category, const QByteArray &blob)
{
    return kez::ted::data::decodePsBlob(category, blob);
}

QByteArray userWaveStoreParameters(PS::Category category, const PsValueMap &values)
{
    return kez::ted::data::encodePsBlob(category, values, kez::ted::data::psBlobAlignment(category));
}

// Crest points are stored as this base plus a byte offset into the channel's samples. Saving adds
// the base and loading subtracts it, so both must take it from here.
quint32 userWaveCrestBase(int block)
{
    return block < UserWaveSplitCount ? UserWaveLeftCrestBase : UserWaveRightCrestBase;
}

// The four bytes from `offset`; bytes outside the buffer read as zero.
QByteArray userWavePairAt(const QByteArray &samples, qint64 offset)
{
    // Zero filled first, so bytes that are not copied stay silent: offset -2 gives two zero bytes
    // and then the first sample.
    QByteArray pair(kUserWaveCrestPairBytes, '\0');
    for (int i = 0; i < kUserWaveCrestPairBytes; ++i) {
        const qint64 at = offset + i;
        if (at >= 0 && at < samples.size())
            pair[i] = samples.at(at);
    }
    return pair;
}

// Writes `bytes` at `offset`, skipping positions outside the buffer.
void userWaveWriteAt(QByteArray &samples, qint64 offset, const QByteArray &bytes)
{
    // A split that starts at frame 0 has its before-start patch at offset -4, so all four bytes
    // are skipped here and the wave keeps its first samples.
    for (int i = 0; i < bytes.size(); ++i) {
        const qint64 at = offset + i;
        if (at >= 0 && at < samples.size())
            samples[at] = bytes.at(i);
    }
}

// Four bytes as a little-endian int32; 0 for fewer than four.
quint32 userWaveCrestValue(const QByteArray &bytes)
{
    // A before-start record at the very beginning of the wave can hold fewer than four bytes, and
    // its value is then stored as 0.
    if (bytes.size() < kUserWaveCrestPairBytes)
        return 0;
    return qFromLittleEndian<quint32>(bytes.constData());
}

// Grows a buffer with zero bytes to `size`.
void userWaveGrowTo(QByteArray &bytes, qint64 size)
{
    // A buffer that is already long enough is left as it is, never cut.
    if (bytes.size() < size)
        bytes.append(size - bytes.size(), '\0');
}

// Stores one record's points in a wave parameter entry's values.
void userWaveStoreRecord(PsValueMap &values, const WavePointRecord &record, int rate)
{
    // Any rate other than 42819 Hz gets the 21 kHz key-cent.
    values[userWaveSetKey("WAVEPARAM_PITCH_KEYCENT_PITCH_KEY_CENT")] =
        rate == UserWaveRate42kHz ? 0 : kUserWave21kHzKeyCent;
    values[userWaveSetKey("WAVEPARAM_SAMPLING_RATE")] = uint(rate);
    values[userWaveSetKey("WAVEPARAM_WAVE_FORMAT")] = kUserWaveSavedWaveFormat;
    values[userWaveSetKey("WAVEPARAM_NORMALIZATION_VALUE")] = kUserWaveSavedNormalisation;
    // The points go in as the encoder left them, with the loop in its shifted form, so no further
    // conversion belongs here.
    values[userWaveBlockKey(0, "WAVEPARAM_START_POINTS_POINT")] = uint(record.start);
    values[userWaveBlockKey(0, "WAVEPARAM_LOOP_POINTS_TOP")] = uint(record.loop);
    values[userWaveBlockKey(0, "WAVEPARAM_LOOP_POINTS_END")] = uint(record.end);
    values[userWaveBlockKey(0, "WAVEPARAM_START_POINTS_INTEGRAL_WAVE")] = uint(record.startIntegral);
    values[userWaveBlockKey(0, "WAVEPARAM_START_POINTS_INTEGRAL_EXP")] = 0;
    values[userWaveBlockKey(0, "WAVEPARAM_LOOP_POINTS_INTEGRAL_WAVE")] = uint(record.loopIntegral);
    values[userWaveBlockKey(0, "WAVEPARAM_LOOP_POINTS_INTEGRAL_EXP")] = 0;
}

void userWaveStoreName(PsValueMap &values, const QString &importedWaveName)
{
    // Without an imported wave the tone keeps the name it was loaded with, but it is still marked
    // as changed below.
    if (!importedWaveName.isEmpty()) {
        // Only the last suffix is dropped: "kick.v2.wav" gives "kick.v2".
        const QString name = file::replaceInvalidFileNameChars(QFileInfo(importedWaveName).completeBaseName());
        // Every position is written, so no letters of a longer earlier name remain behind a
        // shorter new one.
        for (int i = 0; i < UserWaveToneNameLength; ++i) {
            const bool fromName = i < UserWaveImportedNameLength && i < name.size();
            values[QStringLiteral("|TONE_NAME|%1").arg(i)] = fromName ? name.at(i).unicode() : kUserWaveToneNameSpace;
        }
    }
    values[userWaveSetKey("TONE_CHANGED")] = 1;
}

// Blocks 5 to 9 repeat every split setting of blocks 0 to 4 but the pan.
void userWaveCopyRightPartners(PsValueMap &values)
{
    // Matches keys that begin with a block number and splits off the rest, so values of the whole
    // set are passed over.
    static const QRegularExpression blockKey(QStringLiteral("^(\\d+)(\\|.*)"));
    // The copies are collected first and written after the loop, because inserting into the map
    // while iterating over it would disturb the iteration.
    QList<std::pair<QString, uint>> partners;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QRegularExpressionMatch match = blockKey.match(it.key());
        if (!match.hasMatch())
            continue;
        const int block = match.captured(1).toInt();
        const QString rest = match.captured(2);
        // Block 2 is copied to block 7, and blocks 5 and above are not copied again. The pan is
        // left out because the two channels of a stereo tone can have different pans.
        if (block <= UserWaveSplitCount - 1 && !rest.contains(QLatin1String("SAMPLING_SPLIT_PAN")))
            partners.append({QString::number(block + UserWaveSplitCount) + rest, it.value()});
    }
    for (const auto &[key, value] : std::as_const(partners))
        values[key] = value;
}

// Marks the existing splits; returns how many exist.
int userWaveStoreExistence(PsValueMap &values, const QList<SplitPoints> &splits, bool stereo)
{
    // The test counts a split of 0, 0, 0 as existing, since 0 - 1 wraps to the largest uint. A
    // split with all three points at 100 does not exist: 100 is below neither 99 nor 100.
    int existing = 0;
    for (int s = 0; s < UserWaveSplitCount; ++s) {
        const SplitPoints points = splits.value(s);
        // Unsigned, as the instrument compares them.
        const bool exists = points.start < points.end - 1u || points.loop < points.end;
        values[userWaveBlockKey(s, "SAMPLING_SPLIT_EXISTENCE")] = exists ? 1 : 0;
        // The right block exists only in a stereo tone. This replaces the flag that
        // userWaveCopyRightPartners copied from the left block, so it has to run after it.
        values[userWaveBlockKey(s + UserWaveSplitCount, "SAMPLING_SPLIT_EXISTENCE")] = exists && stereo ? 1 : 0;
        existing += exists ? 1 : 0;
    }
    return existing;
}

// The base key serves both as the key follow base and as the original key.
void userWaveStoreRange(PsValueMap &values, int block, const UserWaveKeyRange &range)
{
    values[userWaveBlockKey(block, "SAMPLING_SPLIT_KEY_RANGE_LOW")] = range.low;
    values[userWaveBlockKey(block, "SAMPLING_SPLIT_KEY_RANGE_HIGH")] = range.high;
    values[userWaveBlockKey(block, "SAMPLING_SPLIT_KEY_FOLLOW_BASE")] = range.base;
    values[userWaveBlockKey(block, "SAMPLING_SPLIT_ORIGINAL_KEY")] = range.base;
}

// The key ranges of a new tone: one split spans every key; otherwise the
// table, the last existing split reaching the top key.
void userWaveStoreNewToneRanges(PsValueMap &values, int existing)
{
    for (int s = 0; s < UserWaveSplitCount; ++s) {
        // With one existing split all five get the full range, including those that do not exist.
        UserWaveKeyRange range = existing == 1 ? kUserWaveSingleSplitRange : kUserWaveNewToneRanges[std::size_t(s)];
        // With three existing splits, split 2 gets keys 60 to 127 instead of 60 to 71. With none,
        // no index matches and the table is stored unchanged.
        if (existing != 1 && s == existing - 1)
            range.high = kUserWaveTopKey;
        userWaveStoreRange(values, s, range);
        userWaveStoreRange(values, s + UserWaveSplitCount, range);
    }
}

// Converts the pans between one pan per split (mono) and one per channel (stereo).
void userWaveConvertPans(PsValueMap &values, bool toStereo)
{
    for (int s = 0; s < UserWaveSplitCount; ++s) {
        const QString leftKey = userWaveBlockKey(s, "SAMPLING_SPLIT_PAN");
        const QString rightKey = userWaveBlockKey(s + UserWaveSplitCount, "SAMPLING_SPLIT_PAN");
        // The left block's pan is the split's single pan here; it is read before both blocks are
        // overwritten with the channel pans.
        if (toStereo) {
            int left = 0;
            int right = 0;
            ted::gui::stereoPanToChannelPans(values.value(leftKey), &left, &right);
            values[leftKey] = uint(left);
            values[rightKey] = uint(right);
        } else {
            // Kept in the pan's range: the field would otherwise wrap.
            const int pan = std::clamp(
                ted::gui::channelPansToStereoPan(int(values.value(leftKey)), int(values.value(rightKey))), 0,
                kUserWavePanMax);
            // Both blocks get the same pan, so the right block holds no leftover channel pan in a
            // mono tone.
            values[leftKey] = uint(pan);
            values[rightKey] = uint(pan);
        }
    }
}

void userWaveStoreCrests(PsValueMap &values, int block, const UserWaveCrestRecord &before,
                         const UserWaveCrestRecord &after, bool present)
{
    // A split at frame 0 has a before-start offset of -4, which becomes a point four below the
    // base in unsigned arithmetic. The loader rejects such a point, so nothing is restored there.
    const quint32 base = userWaveCrestBase(block);
    // Blocks of an absent right channel get zeros for points and values alike, without the base
    // added.
    auto field = [present](quint32 value) { return present ? uint(value) : 0u; };
    values[userWaveBlockKey(block, "SAMPLING_SPLIT_CRESTVALUE_BEFORE_START_POINT")] =
        field(base + quint32(before.offset));
    values[userWaveBlockKey(block, "SAMPLING_SPLIT_CRESTVALUE_BEFORE_START_VALUE")] = field(userWaveCrestValue(before.bytes));
    values[userWaveBlockKey(block, "SAMPLING_SPLIT_CRESTVALUE_AFTER_END_POINT")] = field(base + quint32(after.offset));
    values[userWaveBlockKey(block, "SAMPLING_SPLIT_CRESTVALUE_AFTER_END_VALUE")] = field(userWaveCrestValue(after.bytes));
}

// The two channels encoded for a save: streams and stream-form records.
struct UserWaveEncodedChannels
{
    // Encoding works in place: samples and points go in as a plain wave and come out as the stream
    // and its positions.
    NdpcmWave left;
    NdpcmWave right;
    // Two records for each split, before-start then after-end, so split s has its pair at 2 * s
    // and 2 * s + 1.
    QList<UserWaveCrestRecord> leftCrests;
    QList<UserWaveCrestRecord> rightCrests;
};

UserWaveEncodedChannels userWaveEncode(const UserWaveToneSave &save)
{
    QByteArray left;
    QByteArray right;
    splitChannels(save.converted, save.stereo, left, right);
    const uint capacity = capacityFor(save.stereo);
    UserWaveEncodedChannels out;
    // The gain comes before the patching, so the saved crest bytes have the same level as the
    // samples they are put back into.
    UserWaveChannel channel = prepareUserWaveChannel(applyGain(left, save.level), save.splits, capacity);
    out.left = {channel.samples, channel.records};
    out.leftCrests = channel.crests;
    NdpcmConverter::encode(out.left);
    if (save.stereo) {
        channel = prepareUserWaveChannel(applyGain(right, save.level), save.splits, capacity);
        out.right = {channel.samples, channel.records};
        out.rightCrests = channel.crests;
        NdpcmConverter::encode(out.right);
        // The encoder counts positions from the start of the right stream, while the stored ones
        // count on by a fixed offset. The loop needs that offset shifted as well, or it would move
        // by a 256th of the distance.
        for (WavePointRecord &record : out.right.points) {
            record.start += UserWaveRightPositionOffset;
            record.loop += UserWaveRightPositionOffset << kUserWaveToneLoopShift;
            record.end += UserWaveRightPositionOffset;
        }
    }
    return out;
}

void userWaveStoreSampling(PsValueMap &values, const UserWaveToneSave &save, const UserWaveEncodedChannels &encoded)
{
    // The copy comes first because the steps after it overwrite parts of the right blocks:
    // existence, ranges, pans and crests.
    userWaveCopyRightPartners(values);
    const int existing = userWaveStoreExistence(values, save.splits, save.stereo);
    // Only a tone made from the template gets the standard key ranges; a loaded tone keeps its
    // own, with the left channel's repeated on the right.
    if (save.fromTemplate)
        userWaveStoreNewToneRanges(values, existing);
    // Needed only when the layout changes. Run on a tone that is already stereo, it would take the
    // left channel's pan for the pan of the whole split.
    if (save.stereo != save.loadedStereo)
        userWaveConvertPans(values, save.stereo);
    values[userWaveSetKey("SAMPLING_LOOPER_CHANNEL")] = save.stereo ? 1 : 0;
    for (int block = 0; block < kUserWaveBlockCount; ++block) {
        const bool right = block >= UserWaveSplitCount;
        const QList<UserWaveCrestRecord> &crests = right ? encoded.rightCrests : encoded.leftCrests;
        const int split = block % UserWaveSplitCount;
        // A mono save has no right crests, so the lookups give default records and the last
        // argument has zeros stored instead.
        userWaveStoreCrests(values, block, crests.value(2 * split), crests.value(2 * split + 1),
                            !right || save.stereo);
    }
}

} // namespace

// Returns the samples patched for looping, the points for the encoder, and the original bytes
// under each patch. Splits are handled in order on one buffer, so a later split sees the wave as
// earlier ones left it.
UserWaveChannel prepareUserWaveChannel(const QByteArray &samples, const QList<SplitPoints> &splits, uint capacity)
{
    UserWaveChannel channel;
    channel.samples = samples;
    QByteArray &wave = channel.samples;
    for (int s = 0; s < UserWaveSplitCount; ++s) {
        const SplitPoints points = splits.value(s);
        // Points past the capacity are pulled back to it, which also bounds how far the buffer can
        // grow below.
        const uint start = std::min(points.start, capacity);
        const uint loop = std::min(points.loop, capacity);
        const uint end = std::min(points.end, capacity);
        // The codec takes the loop point unshifted.
        channel.records.append({qint32(ted::gui::wavePointToParameter(false, int(start))),
                                qint32(ted::gui::wavePointToParameter(false, int(loop))),
                                qint32(ted::gui::wavePointToParameter(false, int(end))), 0, 0});
        // Byte offset of the two samples before the earlier of start and loop. With start 100,
        // loop 60 and end 500 this is 116, and the after-end offset is 1000.
        const qint64 beforeStart = 2 * qint64(std::min(start, loop)) - kUserWaveCrestPairBytes;
        const qint64 afterEnd = 2 * qint64(end);
        const qint64 firstBefore = std::max<qint64>(beforeStart, 0);
        // Only the bytes that lie within the wave are saved. An earlier point at frame 1 gives
        // offset -2 and saves two bytes; frame 0 saves none. The length cannot go negative, which
        // mid() would take as the whole rest.
        const QByteArray beforeBytes = wave.mid(firstBefore, beforeStart + kUserWaveCrestPairBytes - firstBefore);
        // All reads are done before the first write, since the patches come from the same buffer
        // and could otherwise pick up each other's bytes.
        const QByteArray afterBytes = userWavePairAt(wave, afterEnd);
        const QByteArray beforePatch =
            start == loop ? userWavePairAt(wave, afterEnd) : QByteArray(kUserWaveCrestPairBytes, '\0');
        // The two samples at the loop point are repeated after the end, so the wave runs on there
        // as it does when playback jumps back.
        const QByteArray afterPatch = userWavePairAt(wave, 2 * qint64(loop));
        // Without this, the patch of a split that ends with the wave would fall outside the buffer
        // and be skipped.
        userWaveGrowTo(wave, afterEnd + kUserWaveCrestPairBytes);
        userWaveWriteAt(wave, beforeStart, beforePatch);
        userWaveWriteAt(wave, afterEnd, afterPatch);
        // The order of these two appends is what the crest lookups on saving count on.
        channel.crests.append({true, beforeStart, beforeBytes});
        channel.crests.append({true, afterEnd, afterBytes});
    }
    return channel;
}

QByteArray userWaveDataEntry(bool stereo, const QByteArray &left, const QByteArray &right)
{
    QByteArray entry = waveHeaderBlock(stereo, int(left.size()));
    // Mono gives the left stream all the room of the entry; stereo stops it at a fixed end so that
    // the right stream begins at a known place.
    const int leftEnd = stereo ? UserWaveStereoLeftEnd : UserWaveDataEntryBytes;
    entry += left.left(leftEnd - UserWaveLeftStreamOffset);
    // A short stream is filled up with zeros, which decode to silence, so the loader can cut the
    // entry by fixed offsets.
    userWaveGrowTo(entry, leftEnd);
    if (stereo) {
        entry += emptyWaveBlock();
        entry += right.left(kUserWaveRightFieldBytes);
        userWaveGrowTo(entry, UserWaveDataEntryBytes);
    }
    return entry;
}

// Works on a copy of the loaded entries and keeps their order and number. Entries of other kinds
// pass through unchanged, and the known kinds keep each value that is not set here.
QList<data::DataFileEntry> userWaveToneEntries(const QList<data::DataFileEntry> &loaded, const UserWaveToneSave &save)
{
    QList<data::DataFileEntry> entries = loaded;
    const UserWaveEncodedChannels encoded = userWaveEncode(save);
    // Counts the wave parameter entries in file order, since their position alone tells which
    // split and channel they belong to.
    int waveParam = 0;
    for (data::DataFileEntry &entry : entries) {
        switch (entry.id) {
        case PS::Tone: {
            PsValueMap values = userWaveEntryParameters(PS::Tone, entry.data);
            userWaveStoreName(values, save.importedWaveName);
            entry.data = userWaveStoreParameters(PS::Tone, values);
            break;
        }
        case PS::WaveData:
            entry.data = userWaveDataEntry(save.stereo, encoded.left.samples, encoded.right.samples);
            break;
        case PS::WaveParam: {
            const int k = waveParam++;
            WavePointRecord record;
            // Entries 0 to 4 take the left points and 5 to 9 the right ones. In a mono tone the
            // later entries get a default record, which clears points of an earlier stereo save.
            if (k < UserWaveSplitCount)
                record = encoded.left.points.value(k);
            else if (save.stereo)
                record = encoded.right.points.value(k - UserWaveSplitCount);
            PsValueMap values = userWaveEntryParameters(PS::WaveParam, entry.data);
            userWaveStoreRecord(values, record, save.rate);
            entry.data = userWaveStoreParameters(PS::WaveParam, values);
            break;
        }
        case PS::Sampling: {
            PsValueMap values = userWaveEntryParameters(PS::Sampling, entry.data);
            userWaveStoreSampling(values, save, encoded);
            entry.data = userWaveStoreParameters(PS::Sampling, values);
            break;
        }
        default:
            break;
        }
    }
    return entries;
}

UserWaveCrestRecord userWaveCrestRecord(quint32 point, quint32 value, quint32 base, qint64 capacityBytes)
{
    // The base is checked first because the subtraction is unsigned. An offset equal to the
    // capacity is accepted: a stereo split ending at frame 205000 has its after-end bytes at
    // 410000.
    if (point < base || qint64(point - base) > capacityBytes)
        return {};
    QByteArray bytes(kUserWaveCrestPairBytes, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return {true, qint64(point - base), bytes};
}

// Undoes the patches of prepareUserWaveChannel. The offsets count bytes of decoded samples, so
// this has to run after the decoder.
void restoreUserWaveCrests(QByteArray &samples, const QList<UserWaveCrestRecord> &records)
{
    for (const UserWaveCrestRecord &record : records) {
        if (!record.valid)
            continue;
        // After-end bytes can lie past the decoded samples, and userWaveWriteAt would drop them.
        userWaveGrowTo(samples, record.offset + record.bytes.size());
        userWaveWriteAt(samples, record.offset, record.bytes);
    }
}

namespace {

// What the loader gathers from the entries before it decodes the wave.
struct UserWaveToneEntries
{
    // One record for each wave parameter entry, the left channel's five first.
    QList<WavePointRecord> records;
    int rate = 0;
    bool stereo = false;
    bool haveSampling = false;
    bool haveWaveData = false;
    QByteArray waveData;
    // Before-start and after-end of each block, in block order.
    QList<UserWaveCrestRecord> crests;
};

// The stored points of a split as the decoder needs them: a position within
// the first block's scale (such as the template's 0) is the first sample.
WavePointRecord userWaveDecodablePoints(WavePointRecord record)
{
    record.start = std::max(record.start, kUserWaveFirstSamplePosition);
    record.end = std::max(record.end, kUserWaveFirstSamplePosition);
    // The comparison drops the low eight bits: a stored 700 is position 2 and becomes 768, while
    // 800 is position 3 and stays as it is.
    if (quint32(record.loop) >> kUserWaveToneLoopShift < quint32(kUserWaveFirstSamplePosition))
        record.loop = kUserWaveFirstSamplePosition << kUserWaveToneLoopShift;
    return record;
}

void userWaveReadWaveParam(UserWaveToneEntries &gathered, const QByteArray &blob)
{
    const PsValueMap values = userWaveEntryParameters(PS::WaveParam, blob);
    // The rate is taken from the first entry only, so this test must come before the append.
    if (gathered.records.isEmpty())
        gathered.rate = int(values.value(userWaveSetKey("WAVEPARAM_SAMPLING_RATE")));
    gathered.records.append(userWaveDecodablePoints(
        {qint32(values.value(userWaveBlockKey(0, "WAVEPARAM_START_POINTS_POINT"))),
         qint32(values.value(userWaveBlockKey(0, "WAVEPARAM_LOOP_POINTS_TOP"))),
         qint32(values.value(userWaveBlockKey(0, "WAVEPARAM_LOOP_POINTS_END"))),
         qint32(values.value(userWaveBlockKey(0, "WAVEPARAM_START_POINTS_INTEGRAL_WAVE"))),
         qint32(values.value(userWaveBlockKey(0, "WAVEPARAM_LOOP_POINTS_INTEGRAL_WAVE")))}));
}

void userWaveReadSampling(UserWaveToneEntries &gathered, const QByteArray &blob)
{
    const PsValueMap values = userWaveEntryParameters(PS::Sampling, blob);
    gathered.haveSampling = true;
    // Read before the crests, because the layout sets the capacity their offsets are checked
    // against.
    gathered.stereo = values.value(userWaveSetKey("SAMPLING_LOOPER_CHANNEL")) != 0;
    const qint64 capacityBytes = 2 * qint64(capacityFor(gathered.stereo));
    gathered.crests.clear();
    // Unusable records are added too, marked as not valid, so the list has 20 places and the right
    // channel starts at index 10.
    for (int block = 0; block < kUserWaveBlockCount; ++block) {
        const quint32 base = userWaveCrestBase(block);
        auto value = [&values, block](const char *name) { return values.value(userWaveBlockKey(block, name)); };
        gathered.crests.append(userWaveCrestRecord(value("SAMPLING_SPLIT_CRESTVALUE_BEFORE_START_POINT"),
                                                   value("SAMPLING_SPLIT_CRESTVALUE_BEFORE_START_VALUE"), base,
                                                   capacityBytes));
        gathered.crests.append(userWaveCrestRecord(value("SAMPLING_SPLIT_CRESTVALUE_AFTER_END_POINT"),
                                                   value("SAMPLING_SPLIT_CRESTVALUE_AFTER_END_VALUE"), base,
                                                   capacityBytes));
    }
}

UserWaveToneEntries userWaveGather(const QList<data::DataFileEntry> &entries)
{
    UserWaveToneEntries gathered;
    // Entries may come in any order. The first sampling and wave data entries count and later ones
    // are ignored, while wave parameter entries are all collected.
    for (const data::DataFileEntry &entry : entries) {
        if (entry.id == PS::WaveParam) {
            userWaveReadWaveParam(gathered, entry.data);
        } else if (entry.id == PS::Sampling && !gathered.haveSampling) {
            userWaveReadSampling(gathered, entry.data);
        } else if (entry.id == PS::WaveData && !gathered.haveWaveData) {
            gathered.haveWaveData = true;
            gathered.waveData = entry.data;
        }
    }
    return gathered;
}

} // namespace

// Returns false before anything is written to the tone, so the caller's tone is unchanged when the
// entries are incomplete.
bool readUserWaveTone(const QList<data::DataFileEntry> &entries, UserWaveToneLoad &tone)
{
    const UserWaveToneEntries gathered = userWaveGather(entries);
    // Fewer would leave splits without points; a rate of 0 no conversion.
    if (gathered.records.size() < kUserWaveWaveParamCount || !gathered.haveSampling || !gathered.haveWaveData
        || gathered.rate <= 0)
        return false;

    // The length fields are not read: the zero fill decodes to silence.
    const QByteArray &wave = gathered.waveData;
    // A mono stream runs to the end of the entry. A stereo one must stop at the left field's end,
    // or the right channel would be decoded as part of it.
    NdpcmWave left{gathered.stereo ? wave.mid(UserWaveLeftStreamOffset, UserWaveStereoLeftEnd - UserWaveLeftStreamOffset)
                                   : wave.mid(UserWaveLeftStreamOffset),
                   gathered.records.mid(0, UserWaveSplitCount)};
    NdpcmConverter::decode(left);
    restoreUserWaveCrests(left.samples, gathered.crests.mid(0, kUserWaveBlockCount));
    NdpcmWave right;
    if (gathered.stereo) {
        // The right channel is decoded with the left channel's stored positions.
        right = {wave.mid(UserWaveRightStreamOffset), gathered.records.mid(UserWaveSplitCount, UserWaveSplitCount)};
        // The right records' own positions include the offset added on saving, but this stream is
        // cut to start at its own beginning, so the left positions fit it. The integral values
        // stay the right channel's own.
        for (int s = 0; s < UserWaveSplitCount; ++s) {
            right.points[s].start = gathered.records.at(s).start;
            right.points[s].loop = gathered.records.at(s).loop;
            right.points[s].end = gathered.records.at(s).end;
        }
        NdpcmConverter::decode(right);
        restoreUserWaveCrests(right.samples, gathered.crests.mid(kUserWaveBlockCount));
    }
    // Each channel keeps what the largest format can use at the stored rate,
    // and both channels get the same length.
    const qint64 usable = 2 * qint64(truncationLimit(gathered.rate));
    // At 21409 Hz this keeps 411000 frames, or 822000 bytes. A shorter buffer is not changed.
    left.samples.truncate(usable);
    right.samples.truncate(usable);
    if (gathered.stereo) {
        // The shorter channel is filled with silence, because interleaveStereo gives nothing for
        // channels of different length.
        const qint64 length = std::max(left.samples.size(), right.samples.size());
        userWaveGrowTo(left.samples, length);
        userWaveGrowTo(right.samples, length);
    }

    tone.rate = gathered.rate;
    tone.stereo = gathered.stereo;
    // The samples stay at tone level. For a mono tone the second buffer is empty, which is how
    // interleaveStereo recognises a mono source.
    tone.pcm = {left.samples, right.samples};
    tone.splits.clear();
    // The left points serve both channels. The loop is converted with the flag set because its
    // stored form is shifted, unlike start and end.
    for (const WavePointRecord &record : std::as_const(left.points)) {
        tone.splits.append({ted::gui::wavePointFromParameter(false, uint(record.start)),
                            ted::gui::wavePointFromParameter(true, uint(record.loop)),
                            ted::gui::wavePointFromParameter(false, uint(record.end))});
    }
    return true;
}

} // namespace kez::dman::audio
