/*
 * Converts small MIDI songs, built as bytes here or written by mido, into phrase images and
 * compares the bytes. An image is a 30-byte header and then records of 5 bytes, whose first byte
 * is the time since the record before at 96 ticks a quarter note. Gaps over 255 ticks take an
 * extra FF record, and an FC record closes the phrase. Some tests convert in memory; others go
 * through files to check error results and that an existing target survives a failure. Tests that
 * need mido are skipped without it.
 */
#include "filesizelimit.h"
#include "phraseconverter.h"
#include "pythonrunner.h"
#include "smfbuilder.h"
#include "testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using kez::dman::etc::PhraseConverter;
using kez::dman::etc::PhraseConvertSetting;
using qztest::smfFile;
using qztest::smfQuantity;

// Lets QTest data columns hold the result type; it has to stand in the global namespace and ahead
// of the first column that uses it.
Q_DECLARE_METATYPE(PhraseConverter::Result)

namespace {

// 4 bytes of mark, 4 of length, 10 fixed and 12 of name; the records start here.
constexpr int HeaderSize = 30;
const QByteArray EndOfTrack = QByteArray::fromHex("00FF2F00");
// Channel 0, every kind: a note-on at 0 and its note-off a quarter later.
const QByteArray OneNoteSong = QByteArray::fromHex("4D546864000000060000000100604D54726B0000000C00903C6460803C4000FF2F00");

// fromHex() passes over blanks, so the rows can set one record apart from the next by a space.
QByteArray phraseHex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A format 0 file of one track.
QByteArray song(int division, const char *body)
{
    return smfFile(0, division, {phraseHex(body)});
}

// The defaults pick channel 0 and every kind of event. Start and end are rule numbers, not ticks.
PhraseConvertSetting setting(uint start, uint end, uint channel = 0,
                             const QSet<PhraseConvertSetting::Event> &events = PhraseConvertSetting::allEvents())
{
    PhraseConvertSetting s;
    s.start = start;
    s.end = end;
    s.channel = channel;
    s.validEvents = events;
    return s;
}

QSet<PhraseConvertSetting::Event> allEventsBut(PhraseConvertSetting::Event left)
{
    QSet<PhraseConvertSetting::Event> events = PhraseConvertSetting::allEvents();
    events.remove(left);
    return events;
}

// Uses the overload of convert() that reads from an open device and fills image, without a file.
// The buffer and the converter last only for the call; what comes back is the result and image.
PhraseConverter::Result convertBytes(const QByteArray &midi, const PhraseConvertSetting &s, QByteArray &image)
{
    QBuffer device;
    device.setData(midi);
    device.open(QIODevice::ReadOnly);
    PhraseConverter converter;
    return converter.convert(s, device, image);
}

// The header a phrase of `records` with the name `name` starts with.
QByteArray header(const QByteArray &records, const QByteArray &name = "Untitled    ")
{
    QByteArray bytes = "PVRN";
    // The length counts the header too and is stored low byte first: 10 bytes of records give 40,
    // written 28 00 00 00.
    const quint32 length = quint32(HeaderSize + records.size());
    for (int i = 0; i < 4; ++i)
        bytes += char(length >> (8 * i));
    return bytes + phraseHex("01000148000001000000") + name;
}

// Python that writes MIDI files with mido: its arguments come in fours, the
// file's path, type, ticks per quarter note and tracks (a list of lists of
// messages built with the helpers below).
const char MidoScript[] =
    "import sys, mido\n"
    "M = mido.Message\n"
    "def on(t, k, v=100, c=0): return M('note_on', note=k, velocity=v, channel=c, time=t)\n"
    "def off(t, k, v=64, c=0): return M('note_off', note=k, velocity=v, channel=c, time=t)\n"
    "def cc(t, n, v, c=0): return M('control_change', control=n, value=v, channel=c, time=t)\n"
    "def bend(t, p, c=0): return M('pitchwheel', pitch=p, channel=c, time=t)\n"
    "def ts(t, n, d): return mido.MetaMessage('time_signature', numerator=n, denominator=d, time=t)\n"
    "def meta(t, kind, data): return mido.UnknownMetaMessage(kind, data, time=t)\n"
    "def eot(t): return mido.MetaMessage('end_of_track', time=t)\n"
    "args = sys.argv[1:]\n"
    "for i in range(0, len(args), 4):\n"
    "    f = mido.MidiFile(type=int(args[i + 1]), ticks_per_beat=int(args[i + 2]))\n"
    "    for messages in eval(args[i + 3]): f.tracks.append(mido.MidiTrack(messages))\n"
    "    f.save(args[i])\n"
    "print('ok')\n";

// One song for the script: its type, ticks per quarter note and the Python text of its track list,
// in the order the script takes its arguments after the path.
struct MidoSong
{
    int type;
    int division;
    QString tracks;
};

// Two tracks: a conductor track in 4/4 that turns to 3/4 at bar 3 (tick 768),
// with `extra` events after that, and ends at 1200; a part with controllers at
// 100 and 818 and a note from 912 to 1000.
QString rulesSong(const QString &extra = QString())
{
    // An extra event sits 32 ticks after bar 3, at 800, so the end-of-track delta drops from 432
    // to 400 and the track ends at 1200 either way. The second track adds up from deltas: 100, 100
    // + 718 = 818, 818 + 94 = 912, 912 + 88 = 1000.
    const QString conductor = extra.isEmpty() ? "[ts(0, 4, 4), ts(768, 3, 4), eot(432)]"
                                              : "[ts(0, 4, 4), ts(768, 3, 4), " + extra + ", eot(400)]";
    return "[" + conductor + ", [cc(100, 1, 10), cc(718, 74, 20), on(94, 60), off(88, 60)]]";
}

// The songs mido writes, by name.
const QMap<QString, MidoSong> &midoSongs()
{
    // Static, so the returned reference outlives the call. The names are also the file names and
    // the song column of midoRecords_data(), so a rename has to be made in both places.
    static const QMap<QString, MidoSong> songs{
        {"one note", {0, 96, "[[on(0, 60), off(96, 60)]]"}},
        {"division 480", {0, 480, "[[on(480, 60), off(960, 60), eot(480)]]"}},
        {"division 48", {0, 48, "[[on(24, 60), off(48, 60), eot(24)]]"}},
        {"running status", {1, 96, "[[on(0, 60), on(96, 60, 0), on(0, 62, 80), on(48, 62, 0)]]"}},
        {"all kinds",
         {1, 96,
          "[[cc(0, 67, 64), cc(0, 66, 10), cc(0, 74, 1), cc(0, 71, 2), cc(0, 73, 3), cc(0, 72, 4),"
          " cc(0, 1, 5), bend(0, 0), on(300, 60), off(96, 60)]]"}},
        {"rules", {1, 96, rulesSong()}},
        {"numerator 0", {1, 96, rulesSong("meta(32, 0x58, [0, 2, 24, 8])")}},
        {"exponent 31", {1, 96, rulesSong("meta(32, 0x58, [4, 31, 24, 8])")}},
        {"measure under a tick", {1, 96, rulesSong("meta(32, 0x58, [4, 30, 24, 8])")}},
    };
    return songs;
}

} // namespace

class TestPhraseConverter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void byteExact_data();
    void byteExact();
    void byteExactFromMido_data();
    void byteExactFromMido();

    void refusals_data();
    void refusals();
    void missingMidiFile();
    void missingPhraseFolder();
    void failedWriteKeepsTarget();
    void failedConversionKeepsTarget();
    void replacesTarget();

    void records_data();
    void records();
    void midoRecords_data();
    void midoRecords();

    void storedEventLimit_data();
    void storedEventLimit();
    void timeSignatureLimit_data();
    void timeSignatureLimit();
    void recordBytesLimit_data();
    void recordBytesLimit();
    void name_data();
    void name();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The file mido wrote for the song in initTestCase.
    QString midoFile(const QString &song) const { return m_midoDir.filePath(song + ".mid"); }

    // Replaced before each test, so no test finds another's files; m_midoDir is filled once and
    // kept for the whole run.
    QScopedPointer<QTemporaryDir> m_dir;
    QTemporaryDir m_midoDir;
    // Stays false until the script has run; the mido tests skip on false rather than fail.
    bool m_haveMido = false;
};

void TestPhraseConverter::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestPhraseConverter::initTestCase()
{
    QVERIFY(m_midoDir.isValid());
    QStringList arguments;
    const QMap<QString, MidoSong> &songs = midoSongs();
    // Four arguments a song, all in one list, so Python starts once for the whole set.
    for (auto song = songs.begin(); song != songs.end(); ++song)
        arguments << midoFile(song.key()) << QString::number(song->type) << QString::number(song->division)
                  << song->tracks;
    const QString made = runPython(MidoScript, arguments, {"mido"});
    // "skip" stands for no usable Python or mido; anything else but "ok" fails here, and QtTest
    // then runs none of the test functions.
    m_haveMido = made != "skip";
    if (m_haveMido)
        QCOMPARE(made, QStringLiteral("ok"));
}

void TestPhraseConverter::byteExact_data()
{
    QTest::addColumn<PhraseConvertSetting>("setting");
    QTest::addColumn<QByteArray>("image");
    const QByteArray fields = phraseHex("01000148000001000000");
    // Ending at the song's end: one note of 96 ticks (0060, high byte first) and the closing
    // record 96 ticks (60) after the note's start. Two records make 10 bytes, so the length is 40,
    // 28 hex.
    QTest::newRow("whole song") << setting(0, 0)
                                << "PVRN" + phraseHex("28000000") + fields + "Untitled    "
                                       + phraseHex("003C640060 60FC000000");
    // The default settings end at the next bar line, tick 384. That doesn't fit one byte: 80 hex
    // is its low byte, and an FF record carries the high byte 01; the closing record then follows
    // with delta 0. The length is 45, 2D hex.
    QTest::newRow("defaults") << PhraseConvertSetting()
                              << "PVRN" + phraseHex("2D000000") + fields + "Untitled    "
                                     + phraseHex("003C640060 80FF010000 00FC000000");
}

void TestPhraseConverter::byteExact()
{
    QFETCH(PhraseConvertSetting, setting);
    QFETCH(QByteArray, image);
    writeBytes(path("song.mid"), OneNoteSong);
    PhraseConverter converter;
    QCOMPARE(converter.convert(setting, path("song.mid"), path("song.ZPH")), PhraseConverter::Success);
    QCOMPARE(readBytes(path("song.ZPH")).toHex(' '), image.toHex(' '));
}

void TestPhraseConverter::byteExactFromMido_data()
{
    byteExact_data();
}

void TestPhraseConverter::byteExactFromMido()
{
    QFETCH(PhraseConvertSetting, setting);
    QFETCH(QByteArray, image);
    if (!m_haveMido)
        QSKIP("no Python with mido");
    QByteArray converted;
    QFile midi(midoFile("one note"));
    QVERIFY(midi.open(QIODevice::ReadOnly));
    QCOMPARE(PhraseConverter().convert(setting, midi, converted), PhraseConverter::Success);
    QCOMPARE(converted.toHex(' '), image.toHex(' '));
}

void TestPhraseConverter::refusals_data()
{
    QTest::addColumn<QByteArray>("midi");
    QTest::addColumn<PhraseConvertSetting>("setting");
    QTest::addColumn<PhraseConverter::Result>("result");
    const PhraseConvertSetting all = setting(0, 0);
    // Most damaged tracks begin with this valid note, so the refusal comes from the damage and not
    // from a song with nothing to convert.
    const QByteArray note = phraseHex("00903C6460803C40");
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    QTest::newRow("RIFF file") << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(40, '\0') << all
                               << PhraseConverter::FileFormatError;
    QTest::newRow("format 2") << smfFile(2, 96, {note + EndOfTrack}) << all << PhraseConverter::FileFormatError;
    QTest::newRow("division 0") << smfFile(0, 0, {note + EndOfTrack}) << all << PhraseConverter::FileFormatError;
    QTest::newRow("cut header") << OneNoteSong.left(13) << all << PhraseConverter::FileFormatError;
    QTest::newRow("empty file") << QByteArray() << all << PhraseConverter::FileFormatError;
    // 268435455 ticks at division 1 become 96 times as many, 25769803680, more than 32 bits hold.
    QTest::newRow("delta beyond 32 bits") << smfFile(0, 1, {phraseHex("FFFFFF7F903C64") + EndOfTrack}) << all
                                          << PhraseConverter::FileFormatError;

    QByteArray secondNotTrack = smfFile(1, 96, {note + EndOfTrack, note + EndOfTrack});
    // The last MTrk is the second track's, so the file header and first track stay good and the
    // error is ConvertError, not FileFormatError.
    secondNotTrack.replace(secondNotTrack.lastIndexOf("MTrk"), 4, "MTrx");
    QTest::newRow("second chunk not MTrk") << secondNotTrack << all << PhraseConverter::ConvertError;
    // 81 has its top bit set, so the delta promises a further byte that isn't there.
    QTest::newRow("end in a delta") << smfFile(0, 96, {note + phraseHex("81")}) << all << PhraseConverter::ConvertError;
    QTest::newRow("end before a status") << smfFile(0, 96, {note + phraseHex("00")}) << all
                                         << PhraseConverter::ConvertError;
    QTest::newRow("end in a meta event") << smfFile(0, 96, {note + phraseHex("00FF0105414243")}) << all
                                         << PhraseConverter::ConvertError;
    QTest::newRow("meta length beyond the file") << smfFile(0, 96, {note + phraseHex("00FF01FFFFFF7F")}) << all
                                                 << PhraseConverter::ConvertError;
    QTest::newRow("end in a meta length") << smfFile(0, 96, {note + phraseHex("00FF0181")}) << all
                                          << PhraseConverter::ConvertError;
    QTest::newRow("end in channel data") << smfFile(0, 96, {note + phraseHex("00903C")}) << all
                                         << PhraseConverter::ConvertError;
    QTest::newRow("end in running status data") << smfFile(0, 96, {note + phraseHex("003C")}) << all
                                                << PhraseConverter::ConvertError;
    QTest::newRow("end in a SysEx") << smfFile(0, 96, {note + phraseHex("00F0437E00")}) << all
                                    << PhraseConverter::ConvertError;
    QTest::newRow("end in a song position") << smfFile(0, 96, {note + phraseHex("00F201")}) << all
                                            << PhraseConverter::ConvertError;
    QTest::newRow("five-byte quantity") << smfFile(0, 96, {note + phraseHex("8080808000") + EndOfTrack}) << all
                                        << PhraseConverter::ConvertError;
    // 3C is below 80 hex and so can't be a status, and no earlier event supplies one to repeat.
    QTest::newRow("data byte without running status") << smfFile(0, 96, {phraseHex("003C64") + EndOfTrack}) << all
                                                      << PhraseConverter::ConvertError;
    // The track is well formed, but nothing in it can become a record; an empty phrase is refused
    // rather than written.
    QTest::newRow("only program changes") << smfFile(0, 96, {phraseHex("00C00560C006") + EndOfTrack}) << all
                                          << PhraseConverter::ConvertError;
    QTest::newRow("only other channels") << smfFile(0, 96, {phraseHex("00913C6460813C40") + EndOfTrack}) << all
                                         << PhraseConverter::ConvertError;
    QTest::newRow("channel above 15") << smfFile(0, 96, {note + EndOfTrack}) << setting(0, 0, 16)
                                      << PhraseConverter::ConvertError;
    QTest::newRow("only disabled kinds") << smfFile(0, 96, {note + EndOfTrack})
                                         << setting(0, 0, 0, allEventsBut(PhraseConvertSetting::Note))
                                         << PhraseConverter::ConvertError;
    QByteArray negativeTracks = smfFile(0, 96, {note + EndOfTrack});
    negativeTracks[11] = char(0x80);
    QTest::newRow("negative track count") << negativeTracks << all << PhraseConverter::ConvertError;
    QTest::newRow("no tracks") << smfFile(0, 96, {}) << all << PhraseConverter::ConvertError;
}

void TestPhraseConverter::refusals()
{
    QFETCH(QByteArray, midi);
    QFETCH(PhraseConvertSetting, setting);
    QFETCH(PhraseConverter::Result, result);
    // Filled beforehand to show that a failed conversion empties the image and doesn't just leave
    // it alone.
    QByteArray image = "left over";
    QCOMPARE(convertBytes(midi, setting, image), result);
    QVERIFY(image.isEmpty());
    writeBytes(path("in.mid"), midi);
    QCOMPARE(PhraseConverter().convert(setting, path("in.mid"), path("out.ZPH")), result);
    QVERIFY(!QFileInfo::exists(path("out.ZPH")));
}

void TestPhraseConverter::missingMidiFile()
{
    PhraseConverter converter;
    QCOMPARE(converter.convert(PhraseConvertSetting(), path("none.mid"), path("out.ZPH")),
             PhraseConverter::FileOpenError);
    // A folder exists but can't be opened as a file, and gives the same result as a missing one.
    QCOMPARE(converter.convert(PhraseConvertSetting(), m_dir->path(), path("out.ZPH")),
             PhraseConverter::FileOpenError);
    QVERIFY(!QFileInfo::exists(path("out.ZPH")));
}

void TestPhraseConverter::missingPhraseFolder()
{
    writeBytes(path("song.mid"), OneNoteSong);
    QCOMPARE(PhraseConverter().convert(PhraseConvertSetting(), path("song.mid"), path("none/out.ZPH")),
             PhraseConverter::FileWriteError);
    QVERIFY(!QFileInfo::exists(path("none")));
}

void TestPhraseConverter::failedWriteKeepsTarget()
{
    writeBytes(path("song.mid"), OneNoteSong);
    const QByteArray old(100, 'o');
    writeBytes(path("out.ZPH"), old);
    {
        // The image is 45 bytes, so a limit of 16 makes the write fail. The inner block ends the
        // limit before the files are read back.
        FileSizeLimit limit(16);
        if (!limit.isActive())
            QSKIP("the file size limit cannot be set here");
        QCOMPARE(PhraseConverter().convert(PhraseConvertSetting(), path("song.mid"), path("out.ZPH")),
                 PhraseConverter::FileWriteError);
    }
    QCOMPARE(readBytes(path("out.ZPH")), old);
    // Besides the old target only the song is listed, so the failed write leaves no visible extra
    // file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"out.ZPH", "song.mid"}));
}

void TestPhraseConverter::failedConversionKeepsTarget()
{
    // 30 bytes are the 14-byte file header, the 8-byte track header and the two note events, with
    // the end-of-track event cut off.
    writeBytes(path("song.mid"), OneNoteSong.left(30));
    const QByteArray old(100, 'o');
    writeBytes(path("out.ZPH"), old);
    QCOMPARE(PhraseConverter().convert(PhraseConvertSetting(), path("song.mid"), path("out.ZPH")),
             PhraseConverter::ConvertError);
    QCOMPARE(readBytes(path("out.ZPH")), old);
}

void TestPhraseConverter::replacesTarget()
{
    writeBytes(path("song.mid"), OneNoteSong);
    // The old file is longer than the 40 new bytes; comparing to the end of the file shows that
    // none of it remains.
    writeBytes(path("out.ZPH"), QByteArray(100, 'o'));
    QCOMPARE(PhraseConverter().convert(setting(0, 0), path("song.mid"), path("out.ZPH")), PhraseConverter::Success);
    QCOMPARE(readBytes(path("out.ZPH")).mid(HeaderSize), phraseHex("003C64006060FC000000"));
}

void TestPhraseConverter::records_data()
{
    QTest::addColumn<QByteArray>("midi");
    QTest::addColumn<PhraseConvertSetting>("setting");
    QTest::addColumn<QByteArray>("records");
    const PhraseConvertSetting all = setting(0, 0);

    // 480 ticks become 96 (60) and 960 become 192 (00C0). The end lies 288 ticks after the note's
    // start, 0120 hex: 20 is the FF record's first byte and 01 its high byte.
    QTest::newRow("division 480 divides by 5")
        << song(480, "8360903C648740803C408360FF2F00") << all << phraseHex("603C6400C0 20FF010000 00FC000000");
    QTest::newRow("division 48 doubles deltas")
        << song(48, "18903C6430803C4018FF2F00") << all << phraseHex("303C640060 90FC000000");
    // 300 is 012C hex: the FF record has 2C as its delta and 01 as the high byte, and the note
    // follows with 00.
    QTest::newRow("300-tick gap") << song(96, "822C903C6460803C4000FF2F00") << all
                                  << phraseHex("2CFF010000 003C640060 60FC000000");
    QTest::newRow("running status, velocity 0 ends a note")
        << song(96, "00903C64603C00003E5030" "3E0000FF2F00") << all
        << phraseHex("003C640060 603E500030 30FC000000");
    // The second note-on, 48 ticks in, cuts the first note to 30 hex; the note-off then ends the
    // second.
    QTest::newRow("repeated note-on ends a note") << song(96, "00903C6430903C5030803C4000FF2F00") << all
                                                  << phraseHex("003C640030 303C500030 30FC000000");
    // Controllers 64, 67 and 66 share the record A9, with FF for down and 00 for up. A value of 64
    // (40 hex) counts as down and 63 (3F) as up.
    QTest::newRow("pedals") << song(96, "00B0407F00434000423F10FF2F00") << all
                            << phraseHex("00A9FF0000 00A9FF0000 00A9000000 10FC000000");
    // Controllers 74, 71, 73 and 72 become A8 records numbered 00 to 03 in that order; modulation
    // is passed on as its own MIDI bytes behind 80.
    QTest::newRow("knobs and modulation") << song(96, "00B04A10004711004912004813000114" "00FF2F00") << all
                                          << phraseHex("00A8000010 00A8000111 00A8000212 00A8000313 0080B00114"
                                                 "00FC000000");
    QTest::newRow("pitch bend") << song(96, "00E0014000FF2F00") << all << phraseHex("0080E00140 00FC000000");
    // Controller 7, program change, pressure, SysEx, the system messages and a text event take no
    // record, yet the parser has to step over exactly their data to find the note.
    QTest::newRow("other messages skipped")
        << song(96, "00B0076400C00500D01000A03C1000F00102F700F10100F2010200F30100F600FF010361626300"
                    "903C6460803C4000FF2F00")
        << all << phraseHex("003C640060 60FC000000");
    // Leaving out a kind doesn't leave out its time: the note-off's delta still puts the end at 60
    // hex.
    QTest::newRow("disabled kind leaves no record")
        << song(96, "00903C6400B0011460803C4000FF2F00")
        << setting(0, 0, 0, allEventsBut(PhraseConvertSetting::Note)) << phraseHex("0080B00114 60FC000000");
    QTest::newRow("disabled pedal kinds")
        << song(96, "00B0407F00437F00427F00017F00FF2F00")
        << setting(0, 0, 0, allEventsBut(PhraseConvertSetting::Soft) - QSet<PhraseConvertSetting::Event>{PhraseConvertSetting::Hold})
        << phraseHex("00A9FF0000 0080B0017F 00FC000000");
    QTest::newRow("other channel left out") << song(96, "00913E6400903C6460813E4000803C4000FF2F00") << all
                                            << phraseHex("003C640060 60FC000000");
    QTest::newRow("chosen channel") << song(96, "00913E6400903C6460813E4000803C4000FF2F00") << setting(0, 0, 1)
                                    << phraseHex("003E640060 60FC000000");
    // The song ends at 96 + 384 = 480. The first note gets 480 (01E0); the second, begun at 96,
    // gets 384 (0180).
    QTest::newRow("unended notes last to the song end") << song(96, "00903C6460903E648300FF2F00") << all
                                                        << phraseHex("003C6401E0 603E640180 80FF010000 00FC000000");
    // A note's length is held at 32767 (7FFF), but time isn't cut: 40000 is 9C40 hex, so the FF
    // record has delta 40 and high byte 9C.
    QTest::newRow("40000-tick note") << song(96, "00903C6482B840803C4000FF2F00") << all
                                     << phraseHex("003C647FFF 40FF9C0000 00FC000000");
    QTest::newRow("format 1 keeps track order at equal times")
        << smfFile(1, 96, {phraseHex("00903C6460803C40") + EndOfTrack, phraseHex("00B0011430903E6430803E40") + EndOfTrack})
        << all << phraseHex("003C640060 0080B00114 303E640030 30FC000000");
    // The first track has no notes but runs to 384, past the note's end at 96, and the song ends
    // with it.
    QTest::newRow("end at the longer track")
        << smfFile(1, 96, {phraseHex("8300FF2F00"), phraseHex("00903C6460803C40") + EndOfTrack}) << all
        << phraseHex("003C640060 80FF010000 00FC000000");
    // A time signature needs four data bytes and this one has a single one, so the bar stays 4/4
    // and the next bar line is at 384.
    QTest::newRow("short time signature skipped")
        << song(96, "00FF580103 00903C6460803C4000FF2F00") << setting(0, 2) << phraseHex("003C640060 80FF010000 00FC000000");
    QTest::newRow("division 480, end at the last note's end")
        << song(480, "00903C648360803C408360FF2F00") << setting(0, 1) << phraseHex("003C640060 60FC000000");
    QTest::newRow("division 480, end at the next bar line")
        << song(480, "00903C648360803C408360FF2F00") << setting(0, 2) << phraseHex("003C640060 80FF010000 00FC000000");
    // The note keeps its delta of 10 hex, which shows that the phrase starts at tick 0 and not at
    // the note.
    QTest::newRow("start rule out of range counts as 0")
        << song(96, "10903C6460803C4000FF2F00") << setting(5, 0) << phraseHex("103C640060 60FC000000");
    QTest::newRow("end rule out of range counts as 0")
        << song(96, "00903C6430803C4030FF2F00") << setting(0, 3) << phraseHex("003C640030 60FC000000");
}

void TestPhraseConverter::records()
{
    QFETCH(QByteArray, midi);
    QFETCH(PhraseConvertSetting, setting);
    QFETCH(QByteArray, records);
    QByteArray image;
    QCOMPARE(convertBytes(midi, setting, image), PhraseConverter::Success);
    QCOMPARE(image.left(HeaderSize), header(records));
    QCOMPARE(image.mid(HeaderSize).toHex(' '), records.toHex(' '));
}

void TestPhraseConverter::midoRecords_data()
{
    QTest::addColumn<QString>("song");
    QTest::addColumn<PhraseConvertSetting>("setting");
    QTest::addColumn<QByteArray>("records");
    const PhraseConvertSetting all = setting(0, 0);

    QTest::newRow("division 480") << "division 480" << all << phraseHex("603C6400C0 20FF010000 00FC000000");
    QTest::newRow("division 48") << "division 48" << all << phraseHex("303C640060 90FC000000");
    QTest::newRow("running status") << "running status" << all << phraseHex("003C640060 603E500030 30FC000000");
    // Values 64 and 10 fall on either side of the pedal threshold, and mido's pitch 0 is the
    // centre, sent as 00 40.
    QTest::newRow("all kinds") << "all kinds" << all
                               << phraseHex("00A9FF0000 00A9000000 00A8000001 00A8000102 00A8000203 00A8000304"
                                      "0080B00105 0080E00040 2CFF010000 003C640060 60FC000000");

    // Start rules 0 and 4 both start at 0; 2 at bar 3 (768) with the knob at
    // 818; 1 at the note; 3 at the first controller. End rule 0 ends at 1200,
    // 1 at the note's end (1000), 2 at the next bar line (1056).
    const QByteArray fromZero = phraseHex("6480B0010A CEFF020000 00A8000014 5E3C640058");
    // Starting at 768 drops the controller at 100 and puts the one at 818 at 50 (32 hex); the note
    // follows 94 (5E) later and lasts 88 (58).
    const QByteArray fromBar3 = phraseHex("32A8000014 5E3C640058");
    QTest::newRow("start 0, end 0") << "rules" << setting(0, 0) << fromZero + phraseHex("20FF010000 00FC000000");
    QTest::newRow("start 0, end 1") << "rules" << setting(0, 1) << fromZero + phraseHex("58FC000000");
    QTest::newRow("start 0, end 2") << "rules" << setting(0, 2) << fromZero + phraseHex("90FC000000");
    QTest::newRow("start 1, end 2") << "rules" << setting(1, 2) << phraseHex("003C640058 90FC000000");
    QTest::newRow("start 2, end 2") << "rules" << setting(2, 2) << fromBar3 + phraseHex("90FC000000");
    QTest::newRow("start 2, end 0") << "rules" << setting(2, 0) << fromBar3 + phraseHex("20FF010000 00FC000000");
    QTest::newRow("start 3, end 1") << "rules" << setting(3, 1)
                                    << phraseHex("0080B0010A CEFF020000 00A8000014 5E3C640058 58FC000000");
    QTest::newRow("start 4, end 1") << "rules" << setting(4, 1) << fromZero + phraseHex("58FC000000");
    // Bars of 3/4 are 288 ticks, so 768 + 288 = 1056 stays the end as long as the bad signature at
    // 800 is ignored.
    QTest::newRow("numerator 0 ignored") << "numerator 0" << setting(2, 2) << fromBar3 + phraseHex("90FC000000");
    QTest::newRow("exponent 31 ignored") << "exponent 31" << setting(2, 2) << fromBar3 + phraseHex("90FC000000");
    QTest::newRow("measure under a tick ignored") << "measure under a tick" << setting(2, 2)
                                                  << fromBar3 + phraseHex("90FC000000");
}

void TestPhraseConverter::midoRecords()
{
    QFETCH(QString, song);
    QFETCH(PhraseConvertSetting, setting);
    QFETCH(QByteArray, records);
    if (!m_haveMido)
        QSKIP("no Python with mido");
    QCOMPARE(PhraseConverter().convert(setting, midoFile(song), path("out.ZPH")), PhraseConverter::Success);
    QCOMPARE(readBytes(path("out.ZPH")).mid(HeaderSize).toHex(' '), records.toHex(' '));
}

void TestPhraseConverter::storedEventLimit_data()
{
    QTest::addColumn<int>("events");
    QTest::addColumn<PhraseConverter::Result>("result");
    QTest::newRow("9999") << 9999 << PhraseConverter::Success;
    QTest::newRow("10000") << 10000 << PhraseConverter::FileTooLarge;
}

// One note and many note-offs: every event is stored, few records written.
void TestPhraseConverter::storedEventLimit()
{
    QFETCH(int, events);
    QFETCH(PhraseConverter::Result, result);
    QByteArray body = phraseHex("00903C64");
    for (int i = 1; i < events; ++i)
        body += phraseHex("00803C40");
    // In the 9999 row this event would bring the count to 10000, so success shows that it isn't
    // counted.
    body += phraseHex("00B00714") + EndOfTrack; // not stored
    QByteArray image;
    QCOMPARE(convertBytes(smfFile(0, 96, {body}), setting(0, 0), image), result);
}

void TestPhraseConverter::timeSignatureLimit_data()
{
    QTest::addColumn<int>("signatures");
    QTest::addColumn<PhraseConverter::Result>("result");
    QTest::newRow("10000") << 10000 << PhraseConverter::Success;
    QTest::newRow("10001") << 10001 << PhraseConverter::FileTooLarge;
}

void TestPhraseConverter::timeSignatureLimit()
{
    QFETCH(int, signatures);
    QFETCH(PhraseConverter::Result, result);
    // The signatures are 4/4 at tick 0; end rule 2 makes the conversion look for a bar line, which
    // depends on them.
    QByteArray body;
    for (int i = 0; i < signatures; ++i)
        body += phraseHex("00FF580404021808");
    body += phraseHex("00903C6460803C40") + EndOfTrack;
    QByteArray image;
    QCOMPARE(convertBytes(smfFile(0, 96, {body}), setting(0, 2), image), result);
}

void TestPhraseConverter::recordBytesLimit_data()
{
    QTest::addColumn<int>("notes");
    QTest::addColumn<PhraseConverter::Result>("result");
    QTest::addColumn<int>("size");
    // 1637 notes and the closing record are 1638 × 5 = 8190 bytes, with the header 8220. One more
    // note makes 8195 bytes of records, over the limit.
    QTest::newRow("1637 notes") << 1637 << PhraseConverter::Success << 8220;
    QTest::newRow("1638 notes") << 1638 << PhraseConverter::FileTooLarge << 0;
}

void TestPhraseConverter::recordBytesLimit()
{
    QFETCH(int, notes);
    QFETCH(PhraseConverter::Result, result);
    QFETCH(int, size);
    QByteArray body;
    for (int i = 0; i < notes; ++i)
        body += phraseHex("00903C6401803C40");
    body += EndOfTrack;
    QByteArray image;
    QCOMPARE(convertBytes(smfFile(0, 96, {body}), setting(0, 0), image), result);
    QCOMPARE(image.size(), size);
    // 8220 is 201C hex, stored low byte first. The refused case has an empty image and no length
    // to read.
    if (size > 0)
        QCOMPARE(image.mid(4, 4), phraseHex("1C200000"));
}

void TestPhraseConverter::name_data()
{
    QTest::addColumn<QByteArray>("midi");
    QTest::addColumn<QByteArray>("name");
    const QByteArray note = phraseHex("00903C6460803C40") + EndOfTrack;
    // Puts a track name event, meta type 03, at tick 0 ahead of the note, with its length as a
    // MIDI quantity.
    const auto named = [&](const QByteArray &text) {
        return phraseHex("00FF03") + smfQuantity(quint32(text.size())) + text + note;
    };
    QTest::newRow("none") << smfFile(0, 96, {note}) << QByteArray("Untitled    ");
    QTest::newRow("short") << smfFile(0, 96, {named("Song")}) << QByteArray("Song        ");
    // The accented letter takes two bytes in UTF-8, and each becomes an underscore.
    QTest::newRow("UTF-8") << smfFile(0, 96, {named("Caf\xC3\xA9")}) << QByteArray("Caf__       ");
    QTest::newRow("control characters") << smfFile(0, 96, {named(QByteArray("A\0B\tC\x7F", 6))})
                                        << QByteArray("A_B_C_      ");
    QTest::newRow("long") << smfFile(0, 96, {named("ABCDEFGHIJKLMNOPQRST")}) << QByteArray("ABCDEFGHIJKL");
    // A name event of length 0 gives blanks; "Untitled" is for a first track with no name event.
    QTest::newRow("empty") << smfFile(0, 96, {named("")}) << QByteArray("            ");
    QTest::newRow("second track's name ignored")
        << smfFile(1, 96, {EndOfTrack, named("Other")}) << QByteArray("Untitled    ");
    QTest::newRow("first track named in format 1")
        << smfFile(1, 96, {phraseHex("00FF030454656D70") + EndOfTrack, named("Other")}) << QByteArray("Temp        ");
}

void TestPhraseConverter::name()
{
    QFETCH(QByteArray, midi);
    QFETCH(QByteArray, name);
    QByteArray image;
    QCOMPARE(convertBytes(midi, setting(0, 0), image), PhraseConverter::Success);
    // The name is the header's last 12 bytes, 18 to 29.
    QCOMPARE(image.mid(18, 12), name);
}

QTEST_GUILESS_MAIN(TestPhraseConverter)
#include "tst_phraseconverter.moc"
