#include "phraseconverter.h"
#include "smfbuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kez::dman::etc::PhraseConverter;
using kez::dman::etc::PhraseConvertSetting;

namespace {

constexpr int EventCount = 10000;
constexpr int TrackCount = 8;
constexpr int EventSpacing = 12; // ticks between consecutive events of the song

QByteArray message(int status, int data1, int data2)
{
    const char bytes[] = {char(status), char(data1), char(data2)};
    return QByteArray(bytes, 3);
}

// A channel event of the song: notes, knob moves and bends in turn, all on
// channel 0 except the very last event.
QByteArray channelEvent(int index)
{
    const int channel = index == EventCount - 1 ? 1 : 0;
    const int key = 36 + (index / 4) % 48;
    switch (index % 4) {
    case 0:
        return message(0x90 | channel, key, 100);
    case 1:
        return message(0xB0 | channel, 74, index % 128);
    case 2:
        return message(0x80 | channel, key, 64);
    default:
        return message(0xE0 | channel, 0, index % 128);
    }
}

// A format 1 file whose events are dealt out to the tracks in turn, so that
// every track spans the whole song and reading must interleave them.
QByteArray interleavedSong()
{
    QList<QByteArray> tracks(TrackCount);
    for (int index = 0; index < EventCount; ++index) {
        const int track = index % TrackCount;
        const quint32 delta = index < TrackCount ? quint32(index * EventSpacing) : quint32(TrackCount * EventSpacing);
        tracks[track] += qztest::smfQuantity(delta) + channelEvent(index);
    }
    for (QByteArray &track : tracks)
        track += QByteArray::fromHex("00FF2F00");
    return qztest::smfFile(1, 480, tracks);
}

} // namespace

// Converts a song of 10,000 channel events in eight interleaved tracks, 9,999
// of them on the converted channel (the most a conversion keeps).
class BenchPhraseConverter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void convertSong();
};

void BenchPhraseConverter::convertSong()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString midiPath = dir.filePath("song.mid");
    QFile midi(midiPath);
    QVERIFY(midi.open(QIODevice::WriteOnly));
    midi.write(interleavedSong());
    midi.close();

    PhraseConvertSetting setting;
    setting.start = 0;
    setting.end = 0;
    PhraseConverter converter;
    PhraseConverter::Result result = PhraseConverter::Success;
    QBENCHMARK {
        result = converter.convert(setting, midiPath, dir.filePath("song.ZPH"));
    }
    qInfo("conversion result: %d", int(result));
}

QTEST_GUILESS_MAIN(BenchPhraseConverter)
#include "bench_phraseconverter.moc"
