/*
 * Runs MIDI data through SmfReader into a PhraseSong, and the song through PhraseWriter into a
 * byte image. Both public overloads take the process-wide mutex and hand over to convertUnlocked,
 * which must not lock again because QMutex is not recursive. The path overload holds the whole
 * image in memory before it saves anything.
 */
#include "phraseconverter.h"
#include "audiologging.h"
#include "phrasewriter.h"
#include "safesave.h"
#include "smfreader.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

using kez::dman::audio::lcAudio;

namespace kez::dman::etc {

namespace {

// One conversion at a time in the whole process.
QMutex &conversionMutex()
{
    // Built on first use; C++ guarantees a single initialisation even when several threads arrive
    // together.
    static QMutex mutex;
    return mutex;
}

} // namespace

PhraseConverter::PhraseConverter(QObject *parent)
    : QObject(parent)
{
}

PhraseConverter::Result PhraseConverter::convert(const PhraseConvertSetting &setting, const QString &midiPath,
                                                 const QString &phrasePath)
{
    QMutexLocker locker(&conversionMutex());
    QFile midi(midiPath);
    if (!midi.open(QIODevice::ReadOnly)) {
        qCDebug(lcAudio) << "Cannot open" << midiPath << midi.errorString();
        return FileOpenError;
    }
    QByteArray phrase;
    const Result result = convertUnlocked(setting, midi, phrase);
    // Returning before the save leaves an existing phrase file alone when the conversion fails.
    if (result != Success)
        return result;
    if (!saveCompletely(phrasePath, phrase)) {
        qCDebug(lcAudio) << "Cannot write" << phrasePath;
        return FileWriteError;
    }
    return Success;
}

PhraseConverter::Result PhraseConverter::convert(const PhraseConvertSetting &setting, QIODevice &midi,
                                                 QByteArray &phrase)
{
    QMutexLocker locker(&conversionMutex());
    return convertUnlocked(setting, midi, phrase);
}

PhraseConverter::Result PhraseConverter::convertUnlocked(const PhraseConvertSetting &setting, QIODevice &midi,
                                                         QByteArray &phrase)
{
    phrase.clear();
    PhraseSong song;
    Result result = SmfReader(setting, midi).read(song);
    // The writer refers to song, which outlives this temporary.
    if (result == Success)
        result = PhraseWriter(song, setting.start, setting.end).write(phrase);
    if (result != Success)
        phrase.clear();
    qCDebug(lcAudio) << "Phrase conversion:" << result;
    return result;
}

} // namespace kez::dman::etc
