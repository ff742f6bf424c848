#pragma once

#include "abstractfile.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>

#include <optional>

namespace kez::dman::file {

// The card's audio control file "VORNEWAV.DIR": one 32-byte record per entry of
// the audio folder, in list order, closed by an end record. Entries with
// sampling-rate code 0 are the instrument's own recordings; codes 1 and 2 are
// audio files copied to the card, counted by the "audio index" of the lookups.
// Recordings are carried through unchanged and never deleted. A value object
// used by one thread at a time; the base's byte payload is not used.
class CardAudioControlFile : public AbstractFile
{
public:
    static constexpr int RecordSize = 32;
    // Its name in the card's audio folder.
    static constexpr char FileName[] = "VORNEWAV.DIR";
    // The most entries the instrument keeps, recordings included.
    static constexpr int MaxEntries = 999;

    struct Entry
    {
        static constexpr int NameLength = 8;
        static constexpr int ExtensionLength = 3;
        static constexpr int DataNameLength = 12;
        static constexpr int RecordingCode = 0;

        QString name;          // base name of the entry's file in the audio folder
        QString extension;     // its extension, without the dot
        int samplingRateCode = RecordingCode; // 0 recording, 1 42819 Hz, 2 44100 Hz
        quint32 dataSize = 0;  // bytes of the file's WAV data chunk
        qint32 seconds = 0;    // playing time in whole seconds
        QString dataName;      // the name shown for the entry

        bool isValid() const;
        bool isRecording() const { return samplingRateCode == RecordingCode; }
        // Codes 1 and 2: a file copied to the card.
        bool isAudio() const { return samplingRateCode == 1 || samplingRateCode == 2; }
        // The 32-byte record; empty for an invalid entry.
        QByteArray toRecord() const;
        // Reads every field; false (nothing changed) when the record is not 32 bytes.
        bool fromRecord(const QByteArray &record);
        // The path of the entry's file in the folder, or none when
        // name + "." + extension is not a plain file name (a separator, a NUL,
        // "." or ".."), so that no name read from a card leaves its folder.
        std::optional<QString> filePath(const QDir &folder) const;

        bool operator==(const Entry &other) const;
        bool operator!=(const Entry &other) const { return !(*this == other); }
    };

    // What the end record carries: state 0 with a number 0 to 99, or state 255.
    // Read from the card and written back unchanged, never interpreted.
    struct EndMark
    {
        static constexpr int Unnumbered = 255;
        static constexpr uint MaxNumber = 99;

        EndMark(int state = Unnumbered, uint number = 0);
        int state = Unnumbered;
        int number = 0;

        // False (nothing changed) when the record is no end record.
        bool fromRecord(const QByteArray &record);
        QByteArray toRecord() const;

        bool operator==(const EndMark &other) const;
    };

    CardAudioControlFile();

    void initialise() override;
    // 0, or 3 for a size that is not a multiple of 32 (no entries) or a record
    // that is neither an end record nor a valid entry (the entries before it
    // stay). Records after the end record are not read.
    int parse(const QByteArray &bytes) override;
    // The valid entries' records and the end record; invalid entries are left out.
    int serialise(QByteArray &out) const override;
    bool validate() const override;

    static bool isEndRecord(const QByteArray &record);
    // FF in bytes 0-11 and 20-31, 00 in bytes 12-19.
    static const QByteArray &emptyRecord();

    const QList<Entry> &entries() const { return m_entries; }
    const EndMark &endMark() const { return m_endMark; }
    void setEndMark(const EndMark &mark) { m_endMark = mark; }

    // By list position; the position must exist.
    const Entry &entryAt(int listIndex) const;
    // By audio index (audio entries only, from 0).
    std::optional<Entry> audioEntry(int n) const;
    void setAudioEntry(int n, const Entry &entry);
    void appendEntry(const Entry &entry);
    void removeAudioEntry(int n);

    // Deletes the file of the entry at a list position (the entry stays).
    // False for a recording, a name that is no plain file name, or a failed delete.
    bool removeFile(const QDir &folder, int listIndex) const;
    // Removes the audio entries whose file the folder lacks; entries whose
    // name is no plain file name stay.
    void removeMissingEntries(const QDir &folder);

    // Compared with trailing white space cut off (a blank name stays one blank).
    bool containsDataName(const QString &dataName) const;
    // The name, or the first of name(2), name(3) ... that no entry holds; at
    // most 12 characters when the name has.
    QString uniqueDataName(const QString &dataName) const;

    // Saves through the base's save (written beside, replacing the file only
    // when complete) with the file made writable first and read-only after.
    int saveToCard(const QString &path) const;

private:
    int audioListIndex(int n) const;

    QList<Entry> m_entries;
    EndMark m_endMark;
};

} // namespace kez::dman::file
