#pragma once

#include "phraseconvertsetting.h"

#include <QObject>

class QIODevice;

namespace kez::dman::etc {

// Converts a standard MIDI file (format 0 or 1) into the instrument's phrase
// data: the events of one channel and of the chosen kinds, cut at the chosen
// start and end, at about 96 ticks per quarter note. Conversions run one at a
// time in the whole process; any thread may call.
class PhraseConverter : public QObject
{
    Q_OBJECT
public:
    enum Result {
        Success = 0,
        FileOpenError = 1,  // the MIDI file cannot be opened
        ConvertError = 2,   // a bad or cut track, or nothing to convert
        FileTooLarge = 3,   // too many events, time signatures or phrase bytes
        FileFormatError = 4, // not a format 0 or 1 standard MIDI file
        FileWriteError = 5, // the phrase file cannot be written
    };
    Q_ENUM(Result)

    // The most bytes of event records a phrase holds.
    static constexpr int MaxRecordBytes = 8191;

    explicit PhraseConverter(QObject *parent = nullptr);

    // Converts the MIDI file and writes the phrase file, created or replaced
    // only once complete: on any result but Success it is left as it was.
    Result convert(const PhraseConvertSetting &setting, const QString &midiPath,
                   const QString &phrasePath);
    // Converts the MIDI file read from `midi` (open for reading) into the
    // phrase file image `phrase`; it is emptied unless the result is Success.
    Result convert(const PhraseConvertSetting &setting, QIODevice &midi, QByteArray &phrase);

private:
    Result convertUnlocked(const PhraseConvertSetting &setting, QIODevice &midi,
                           QByteArray &phrase);
};

} // namespace kez::dman::etc
