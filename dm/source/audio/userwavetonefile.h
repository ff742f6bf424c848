#pragma once

#include "datafileentry.h"
#include "ndpcmconverter.h"
#include "userwavepcm.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// The content of a user-wave tone file (.ZWT) as the user-wave page writes
// and reads it: the wave data entry with its NDPCM streams, the wave
// parameters of the ten channel splits, the sampling set's split settings and
// crest values, and the tone name. No widgets and no files: the page loads and
// saves the container; this turns its entries into a wave and back.
namespace kez::dman::audio {

// The wave data entry: always this long.
constexpr int UserWaveDataEntryBytes = 524284;
// Where the left (or only) stream starts and where the right stream starts.
constexpr int UserWaveLeftStreamOffset = 508;
constexpr int UserWaveRightStreamOffset = 262652;
// End of the left stream's field in a stereo tone.
constexpr int UserWaveStereoLeftEnd = 262140;
// A right-channel stream position counts this far beyond the right stream's own.
constexpr qint32 UserWaveRightPositionOffset = 262144;
// Crest points are addresses in the instrument's wave memory: a base for each
// channel plus the byte offset of the sample pair in the channel's wave. The
// sampling set holds them, and the sample pairs as little-endian int32, in
// 32-bit fields.
constexpr quint32 UserWaveLeftCrestBase = 469986016;
constexpr quint32 UserWaveRightCrestBase = 470396024;
// A tone name has 16 characters, of which an imported name fills at most 12.
constexpr int UserWaveToneNameLength = 16;
constexpr int UserWaveImportedNameLength = 12;
// Splits per channel.
constexpr int UserWaveSplitCount = 5;

// One crest record: the unpatched content of a sample pair of one channel's
// wave, by byte offset. Invalid records restore nothing.
struct UserWaveCrestRecord
{
    bool valid = false;
    qint64 offset = 0;
    QByteArray bytes;
};

// One channel prepared for encoding: the patched samples, a point record per
// split in parameter form and the crest records (before-start, after-end per split).
struct UserWaveChannel
{
    QByteArray samples;
    QList<WavePointRecord> records;
    QList<UserWaveCrestRecord> crests;
};

// What a save takes from the page.
struct UserWaveToneSave
{
    // The wave in the selected format: 16-bit samples, interleaved when stereo.
    QByteArray converted;
    bool stereo = false;
    int rate = UserWaveRate21kHz;
    // Five splits in frames of `rate`.
    QList<SplitPoints> splits;
    // Brings the held wave to tone level, times the chosen gain.
    double level = 1.0;
    // The first imported WAV file's name: its base name becomes the tone
    // name. Empty (a wave from a tone file) keeps the loaded name.
    QString importedWaveName;
    // A new tone gets the standard key ranges.
    bool fromTemplate = false;
    // The channel layout of the loaded file: the pans are converted when it differs.
    bool loadedStereo = false;
};

// A tone as read from a file's entries.
struct UserWaveToneLoad
{
    int rate = 0;
    bool stereo = false;
    // Left and right channel (right empty for mono), 16-bit samples.
    PcmPair pcm;
    // Five splits in frames of the stored rate.
    QList<SplitPoints> splits;
};

// Prepares one channel (16-bit samples) for encoding: for each split its
// parameter-form record, and its before-start and after-end sample pairs
// saved as crest records and then patched (before the start: the pair from
// the end when the loop is the start, else silence; from the end on: the
// pair from the loop). The channel grows with zeros up to each after-end pair.
UserWaveChannel prepareUserWaveChannel(const QByteArray &samples, const QList<SplitPoints> &splits, uint capacity);

// The wave data entry of a stereo or mono tone from its encoded streams: the
// header with the left stream's length, the streams padded or cut to their fields.
QByteArray userWaveDataEntry(bool stereo, const QByteArray &left, const QByteArray &right);

// A copy of `loaded` (the entries of the loaded file) with the tone, wave
// data, wave parameter and sampling entries written for `save`.
QList<data::DataFileEntry> userWaveToneEntries(const QList<data::DataFileEntry> &loaded, const UserWaveToneSave &save);

// A crest record read from full-width fields: invalid when the point lies
// below `base` or its offset beyond `capacityBytes`.
UserWaveCrestRecord userWaveCrestRecord(quint32 point, quint32 value, quint32 base, qint64 capacityBytes);
// Writes each valid record's bytes into `samples` at its offset, growing the
// samples with zeros when the offset lies beyond their end.
void restoreUserWaveCrests(QByteArray &samples, const QList<UserWaveCrestRecord> &records);

// Reads a tone from a file's entries; false, and `tone` unchanged, when they
// cannot hold one (fewer than ten wave parameters, no sampling or wave data
// entry, a sampling rate of 0).
bool readUserWaveTone(const QList<data::DataFileEntry> &entries, UserWaveToneLoad &tone);

} // namespace kez::dman::audio
