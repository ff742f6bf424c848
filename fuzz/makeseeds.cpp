// Writes the seed corpora of the fuzz targets from the program's own output:
// encoded messages, the built-in lists and DSP files, written settings and
// blobs and paths of the whole-set templates; and the generated dictionary.
//   qz_fuzz_makeseeds <corpus folder> <dictionary folder>
#include "cardaudiocontrolfile.h"
#include "datacategories.h"
#include "datacategory.h"
#include "datafuzzsupport.h"
#include "datapackage.h"
#include "dspdatafile.h"
#include "hbsencoder.h"
#include "iprencoder.h"
#include "ipsencoder.h"
#include "keyboardinfo.h"
#include "ndpcmconverter.h"
#include "packagefile.h"
#include "packagefuzzsupport.h"
#include "psbitplacement.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "pslistfile.h"
#include "psparameterpath.h"
#include "psresources.h"
#include "pstemplate.h"
#include "smfbuilder.h"
#include "tonedatacategories.h"
#include "toneeditorsettings.h"
#include "wavfile.h"
#include "ziphandler.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

using namespace kez::dman::sysex;
using namespace kez::ted::data;

namespace {

// Builds sample inputs with the program's own encoders and savers and stores them where the fuzz
// targets start from. Each writer puts in front of its data whatever selector bytes its target
// reads first, then passes the result to writeSeed, which files it below g_root in a folder named
// after the target. main has to set g_root and register the resources before the first writer
// runs. Writers that set a current keyboard model clear it again before they return. When a
// target's input layout changes, its writer here has to change with it.
QString g_root;

// Creates the target's folder on demand and truncates an existing file, so a repeated run replaces
// its seeds. Two seeds of one target with the same name would overwrite each other silently, hence
// the model or index numbers in many names.
void writeSeed(const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString folder = g_root + QLatin1Char('/') + target;
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

// Takes resource paths such as ":/dsp/dsp.lst" as well as files on disk. A file that cannot be
// opened ends the run, while an empty one gives an empty array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Turns a refused message into the end of the run, so callers can use the result without checking
// it.
QByteArray encoded(const Encoder &encoder)
{
    QByteArray msg;
    if (!encoder.encode(msg))
        qFatal("message over its limit");
    return msg;
}

// Category, parameter, value count: requests and answers of a few widths.
struct IpCase
{
    PS::Category category;
    quint16 id;
    // Needs at least one value: the request sends the count minus one, and an empty list would
    // wrap to 65535 in 16 bits.
    QVector<int> values;
};
const IpCase ipCases[] = {
    {PS::System, 13, {200}},
    {PS::System, 13, {1, 255}},
    {PS::System, 31, {-1}},
    {PS::Tone, 2, {5, 6, 7}},
    {PS::Dsp, 0, {0x7F}},
};

void writeSysExSeeds()
{
    int n = 0;
    for (const IpCase &c : ipCases) {
        IPREncoder request(c.category, PS::User);
        request.setNumber(7);
        request.setId(c.id);
        request.setIndex(2);
        // The length field holds the count minus one, so the three values of the Tone case are
        // requested with 2.
        request.setLength(quint16(c.values.size() - 1));
        IPSEncoder answer(c.category, PS::User);
        // Number, id and index repeat those of the request, so that the pair forms a request and
        // its matching answer for the armed target.
        answer.setNumber(7);
        answer.setId(c.id);
        answer.setIndex(2);
        answer.setValues(c.values);
        const QByteArray req = encoded(request);
        const QByteArray ans = encoded(answer);
        const QString name = QStringLiteral("ips%1").arg(n++);
        writeSeed(QStringLiteral("sysex_ips_unarmed"), name, ans);
        // The armed target reads one byte n, then n request bytes, then the answer. The request
        // must therefore stay within 255 bytes for its size to fit that byte.
        writeSeed(QStringLiteral("sysex_ips_armed"), name, char(req.size()) + req + ans);
        writeSeed(QStringLiteral("sysex_message_kind"), name, ans);
        // n has already moved on here, so the request belonging to ips0 is stored as ipr1.
        writeSeed(QStringLiteral("sysex_message_kind"), QStringLiteral("ipr%1").arg(n), req);
    }

    // Covers no data, a few bytes, a longer run and a real blob. The explicit length 4 is needed
    // because the literal starts with a zero byte, at which a plain C string would end.
    const QList<QByteArray> payloads = {
        QByteArray(), QByteArray("\x00\x01\x02\xFF", 4), QByteArray(300, char(0xA5)),
        encodePsBlob(PS::Tone, PsValueMap(), psBlobAlignment(PS::Tone)),
    };
    n = 0;
    for (const QByteArray &payload : payloads) {
        HBSEncoder packet(PS::Tone, PS::User, quint16(n));
        packet.setData(payload);
        const QByteArray msg = encoded(packet);
        const QString name = QStringLiteral("hbs%1").arg(n++);
        // The odd first byte makes the target recompute the checksum; the zero byte below leaves
        // it as encoded. Adding a char rather than a string keeps that zero byte in the seed.
        writeSeed(QStringLiteral("sysex_hbs"), name + QStringLiteral("-fixed"), '\x01' + msg);
        writeSeed(QStringLiteral("sysex_hbs"), name, '\x00' + msg);
        writeSeed(QStringLiteral("sysex_message_kind"), name, msg);
    }
}

void writeListSeeds()
{
    const QStringList lists = {QStringLiteral("lfowave"), QStringLiteral("table"),
                               QStringLiteral("filter_table")};
    for (const QString &list : lists) {
        const QByteArray bytes = readAll(QStringLiteral(":/list/%1.lst").arg(list));
        writeSeed(QStringLiteral("ps_value_list"), list, bytes);
        writeSeed(QStringLiteral("ps_list_file"), list, bytes);
    }
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("saved.lst"));
    // PsListFile saves only to a path here, so the list takes a detour through the temporary
    // folder, which is deleted when the function returns.
    PsListFile({QStringLiteral("Synth 001"), QStringLiteral("Synth 002"), QStringLiteral("/NA")}).save(saved);
    writeSeed(QStringLiteral("ps_list_file"), QStringLiteral("saved"), readAll(saved));
    // Comments and groups make this a structured list, which the target loads but does not write
    // back; the saved list above covers the round trip.
    writeSeed(QStringLiteral("ps_list_file"), QStringLiteral("structured"),
              "# hand-made list\r\n$group Pianos\r\nPiano 1\r\nPiano 2\r\n$group Organs\r\nOrgan 1\r\n");
}

void writeDspSeeds()
{
    writeSeed(QStringLiteral("dsp_algorithm_list"), QStringLiteral("dsp"), readAll(QStringLiteral(":/dsp/dsp.lst")));
    const QStringList files = QDir(QStringLiteral(":/dsp")).entryList({QStringLiteral("*.pls")});
    // Takes every eighth file, at indexes 0, 8, 16 and so on, to keep the corpus small.
    for (int i = 0; i < files.size(); i += 8)
        writeSeed(QStringLiteral("dsp_parameter_file"), files.at(i),
                  readAll(QStringLiteral(":/dsp/") + files.at(i)));
}

// Shared by the template seeds and the path dictionary, so a category added here reaches both.
const PS::Category setCategories[] = {PS::Patch, PS::Tone, PS::Melody, PS::Drum, PS::Drawbar,
                                      PS::LayerTone, PS::Synth, PS::Sampling, PS::Inst,
                                      PS::WaveParam, PS::WaveData, PS::Dsp, PS::Spec};

void writeTemplateSeeds()
{
    for (PS::Category category : setCategories) {
        const QString name = QString::number(int(category));
        const QByteArray prefix(1, char(category));
        // An empty value map still yields a blob of the category's full layout, whose size the
        // "-ones" seed reuses. A category that encodes to nothing gets no blob seed.
        const QByteArray blob = encodePsBlob(category, PsValueMap(), psBlobAlignment(category));
        if (!blob.isEmpty()) {
            writeSeed(QStringLiteral("ps_bit_placement"), name + QStringLiteral("-zero"), prefix + blob);
            writeSeed(QStringLiteral("ps_bit_placement"), name + QStringLiteral("-ones"),
                      prefix + QByteArray(blob.size(), char(0xFF)));
        }
        const QStringList keys = psTemplateKeys(category);
        // Spreads the picks over the whole template: 10 keys give step 2 and indexes 0, 2, 4, 6,
        // 8. With fewer than four keys the division gives 0, and qMax keeps the loop moving. At
        // most seven paths are taken, as with 7 keys at step 1.
        for (int i = 0; i < keys.size(); i += qMax(1, int(keys.size()) / 4))
            writeSeed(QStringLiteral("ps_parameter_path"), QStringLiteral("%1-%2").arg(name).arg(i),
                      prefix + keys.at(i).toUtf8());
    }
}

// The dictionary of the path target: the separators and every parameter name
// that a template uses.
void writePathDictionary(const QString &dictFolder)
{
    QStringList names;
    for (PS::Category category : setCategories) {
        for (const QString &key : psTemplateKeys(category)) {
            // Takes the second field of the path, so "a|b|c" gives "b"; a key without a separator
            // gives an empty name and is left out.
            const QString name = key.section(QLatin1Char('|'), 1, 1);
            if (!name.isEmpty())
                names.append(name);
        }
    }
    names.removeDuplicates();
    // Sorting makes the dictionary independent of the order of categories and template keys, so it
    // changes only when the names do.
    names.sort();
    QByteArray text = "# Separators and the parameter names of the templates.\n\"|\"\n\":\"\n";
    // One quoted entry per line, as libFuzzer dictionaries expect. Names are not escaped, so they
    // must contain no quote or backslash, which have a meaning in that syntax.
    for (const QString &name : std::as_const(names))
        text += '"' + name.toLatin1() + "\"\n";
    QDir().mkpath(dictFolder);
    QFile file(dictFolder + QStringLiteral("/ps_parameter_path.dict"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

void writeSettingsSeeds()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("editor.ini"));
    // Creates an empty file, closed again at the end of the statement, so that the settings object
    // starts from an existing ini file without entries.
    QFile(path).open(QIODevice::WriteOnly);
    const ToneEditorSettings settings(path, true);
    // Both files are read while the settings object is still alive, so they must be on disk once
    // its constructor has returned; readAll ends the run otherwise.
    writeSeed(QStringLiteral("tone_editor_settings"), QStringLiteral("main"), readAll(settings.iniPath()));
    writeSeed(QStringLiteral("tone_editor_settings"), QStringLiteral("user"), readAll(settings.userIniPath()));
}

// Empty files of every category and model, each with the selector byte of
// its target (the container CRC is kept as it is).
void writeDataFileSeeds()
{
    const auto &categories = kez::fuzz::allDataCategories();
    const auto &models = kez::fuzz::allModels();
    for (int m = 0; m < models.size(); ++m) {
        // Set before emptyFileData is called, because the target likewise selects the model before
        // it opens the image.
        kez::dman::data::setCurrentKeyboardInfo(models.at(m));
        for (int c = 0; c < categories.size(); ++c) {
            const QByteArray image = categories.at(c)->emptyFileData(0);
            if (image.isEmpty())
                continue;
            const QString name = QStringLiteral("%1-%2").arg(categories.at(c)->keyName()).arg(m);
            // Category 3 of model 1 gives 0x13: the low four bits hold the category, bit 4 the
            // model, and bit 5 stays clear. This holds only for up to 16 categories and two
            // models; beyond that the fields would overlap.
            writeSeed(QStringLiteral("data_file_open"), name, char(c | (m << 4)) + image);
        }
    }
    kez::dman::data::setCurrentKeyboardInfo(nullptr);

    // DSP settings of the older format as the program writes them: a new file
    // with an 84-byte record, and the same upgraded.
    for (int m = 0; m < models.size(); ++m) {
        kez::dman::data::setCurrentKeyboardInfo(models.at(m));
        kez::dman::file::DspDataFile common;
        common.initialise();
        // Flag 0 marks the older format, from which convertFormat(1) upgrades the same object
        // further down.
        common.setFormatFlag(0);
        common.setData(QByteArray(84, '\x10'));
        QByteArray image;
        common.serialise(image);
        writeSeed(QStringLiteral("common_format_file"), QStringLiteral("record-%1").arg(m), char(m) + image);
        common.convertFormat(1);
        common.serialise(image);
        writeSeed(QStringLiteral("common_format_file"), QStringLiteral("upgraded-%1").arg(m), char(m) + image);
    }
    kez::dman::data::setCurrentKeyboardInfo(nullptr);
}

// A saved package with slots of two categories and an empty one: the whole
// archive and its index.
void writePackageSeeds()
{
    using kez::dman::file::PackageFile;
    QTemporaryDir folder;
    // Writes a source file for a package slot and returns its path. The QFile closes on return, so
    // the bytes are flushed before the package gets the path; the folder outlives both packages'
    // saves.
    const auto source = [&folder](const QString &name, const QByteArray &data) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    };
    const QString synth = kez::dman::data::SynthDataCategory::instance()->keyName();
    const QString drum = kez::dman::data::DrumDataCategory::instance()->keyName();
    const QString phrase = kez::dman::data::PhraseDataCategory::instance()->keyName();

    PackageFile filled = PackageFile::create({{synth, 2}, {drum, 1}, {phrase, 3}}, QStringLiteral("QZ-N5"));
    filled.setElementFile(synth, 0, source(QStringLiteral("Lead.ZSY"), QByteArray(64, 's')));
    // A slot whose file has zero bytes, unlike the three phrase slots, which get no file at all.
    filled.setElementFile(synth, 1, source(QStringLiteral("Pad.ZSY"), QByteArray()));
    filled.setElementFile(drum, 0, source(QStringLiteral("Kit \u00e9.ZDR"), QByteArray(16, 'd')));
    const PackageFile empty = PackageFile::create({{synth, 4}}, QStringLiteral("QZ-N5"));
    // Holds pointers to the two local packages, which must therefore stay in place until the loop
    // is done.
    const QList<QPair<QString, const PackageFile *>> packages = {{QStringLiteral("filled"), &filled},
                                                                 {QStringLiteral("empty"), &empty}};
    for (const auto &[name, package] : packages) {
        const QString path = folder.filePath(name + QStringLiteral(".pkg"));
        if (!package->save(path))
            qFatal("cannot save a package");
        writeSeed(QStringLiteral("package_archive"), name, readAll(path));
        QByteArray index;
        // The index alone is a seed too, since the package_index target builds its own archive
        // around the input. A return of 0 means success.
        if (kez::dman::etc::ZipHandler::extractToBytes(path, QStringLiteral("package.dat"), index) != 0)
            qFatal("no package index");
        writeSeed(QStringLiteral("package_index"), name, index);
    }
}

// Package lists of both models, saved by the program.
void writeDataPackageSeeds()
{
    using namespace kez::dman::data;
    QTemporaryDir folder;
    const auto &models = kez::fuzz::allModels();
    for (int m = 0; m < models.size(); ++m) {
        setCurrentKeyboardInfo(models.at(m));
        DataPackage list;
        // The four paths differ in form on purpose: absolute with slashes, relative with a colon
        // and a space, a drive letter with backslashes, and a bare name.
        list.append(DataPackageElement(SynthDataCategory::instance(), 0, QStringLiteral("/home/user/Lead.ZSY")));
        list.append(DataPackageElement(SynthDataCategory::instance(), 1, QStringLiteral("Pad: soft.ZSY")));
        list.append(DataPackageElement(DrumDataCategory::instance(), 0, QStringLiteral("C:\\Kits\\Rock.ZDR")));
        list.append(DataPackageElement(PhraseDataCategory::instance(), 2, QStringLiteral("phrase.ZPH")));
        const QString path = folder.filePath(QStringLiteral("list.cpk"));
        if (!list.save(path))
            qFatal("cannot save a package list");
        // The target picks the model from bit 0 of the first byte, so the list is loaded under the
        // model it was saved with. The file is read before the next round overwrites it.
        writeSeed(QStringLiteral("data_package"), QStringLiteral("list-%1").arg(m), char(m) + readAll(path));
    }
    setCurrentKeyboardInfo(nullptr);
}

// Parameter-set text files as containers save them: the first template paths
// of a few categories (at most 150, so that the seeds stay small) with their
// default texts. The first byte is the category's position in the target's list.
void writeContainerSeeds()
{
    // Each number is an index into the Categories array of fuzz_ps_data_container.cpp, not the
    // enum value: Tone is its third element, hence 2. Reordering that array means updating these
    // numbers, or the files load under the wrong category.
    const QList<QPair<int, PS::Category>> categories = {
        {2, PS::Tone}, {5, PS::Drum}, {8, PS::Synth}, {17, PS::Dsp}, {27, PS::Spec}};
    QTemporaryDir folder;
    for (const auto &[position, category] : categories) {
        PsDataContainer container(category);
        PsDataContainer::ValueMap values;
        for (const QString &key : psTemplateKeys(category).mid(0, 150))
            values.insert(key, container.defaultText(key));
        container.setValues(values);
        const QString path = folder.filePath(QStringLiteral("set.txt"));
        container.saveToFile(path);
        writeSeed(QStringLiteral("ps_data_container"), QString::number(int(category)), char(position) + readAll(path));
    }
}

// Control files as the program writes them: empty, and entries of both kinds
// with a numbered end mark.
void writeCardAudioSeeds()
{
    using kez::dman::file::CardAudioControlFile;
    CardAudioControlFile file;
    QByteArray image;
    file.serialise(image);
    writeSeed(QStringLiteral("card_audio_control_file"), QStringLiteral("empty"), image);
    CardAudioControlFile::Entry song;
    song.name = QStringLiteral("_1A2B3C4");
    song.extension = QStringLiteral("WV7");
    song.samplingRateCode = 2;
    song.dataSize = 176400;
    song.seconds = 1;
    song.dataName = QStringLiteral("SONG");
    // Copies the song, so both entries share size and duration; name, extension, rate code and
    // data name are then replaced.
    CardAudioControlFile::Entry recording = song;
    recording.name = QStringLiteral("REC00001");
    recording.extension = QStringLiteral("WAV");
    recording.samplingRateCode = 0;
    recording.dataName = QStringLiteral("Recording 1");
    file.appendEntry(song);
    file.appendEntry(recording);
    file.setEndMark(CardAudioControlFile::EndMark(0, 5));
    file.serialise(image);
    writeSeed(QStringLiteral("card_audio_control_file"), QStringLiteral("entries"), image);
}

// Encoded waves with their points in stream form: a sine with two splits,
// a ramp across block borders, silence. The first byte counts the records.
void writeNdpcmSeeds()
{
    using namespace kez::dman::audio;
    // Encodes 16-bit samples and writes the input the target splits up again: a count byte, 20
    // bytes per point, then the stream. The count takes only four bits there, so no more than 15
    // points may be given.
    const auto seed = [](const QString &name, const QList<int> &samples, const QList<WavePointRecord> &points) {
        NdpcmWave wave;
        for (int sample : samples) {
            // Low byte first: -30000 is 0x8AD0 and is stored as D0 8A.
            wave.samples.append(char(sample & 0xFF));
            wave.samples.append(char((sample >> 8) & 0xFF));
        }
        wave.points = points;
        NdpcmConverter::encode(wave);
        // Count and points are taken after encode, because the target decodes and so needs them as
        // they belong to the stream, not to the raw samples.
        QByteArray bytes(1, char(wave.points.size()));
        for (const WavePointRecord &point : std::as_const(wave.points)) {
            for (qint32 field : {point.start, point.loop, point.end, point.startIntegral, point.loopIntegral}) {
                for (int shift = 0; shift < 32; shift += 8)
                    bytes.append(char((quint32(field) >> shift) & 0xFF));
            }
        }
        writeSeed(QStringLiteral("ndpcm_decode"), name, bytes + wave.samples);
    };
    QList<int> sine;
    QList<int> ramp;
    for (int i = 0; i < 1200; ++i) {
        sine.append(int(20000 * std::sin(i * 0.07)));
        // Runs from -30000 to 29950 and so stays within 16 bits. The 1200 samples fill blocks of
        // 510, 510 and 180, which encode to 1206 bytes.
        ramp.append(i * 50 - 30000);
    }
    // Before encoding, points count bytes of 16-bit samples: 2398 is sample 1199, the last one.
    // The second point starts and loops at the same place.
    seed(QStringLiteral("sine"), sine, {{4, 204, 2004, 0, 0}, {1004, 1004, 2398, 0, 0}});
    // Start, loop and end are samples 12, 550 and 1150, one in each of the three blocks.
    seed(QStringLiteral("ramp"), ramp, {{24, 1100, 2300, 0, 0}});
    seed(QStringLiteral("silence"), QList<int>(600, 0), {});
}

// Standard MIDI files of both formats, slow and fast divisions, every kept
// kind of event, running status, skipped messages, names and time signatures.
// The leading byte keeps every kind on channel 0 (or channel 1).
void writePhraseSeeds()
{
    const auto hex = [](const char *text) { return QByteArray::fromHex(text); };
    const QByteArray end = hex("00FF2F00");
    // The track name "Song", two notes, seven controllers, a pitch bend and a late controller. The
    // second note ends through running status with velocity 0. The delta 83 60 before the last
    // message is 3 * 128 + 96 = 480 ticks.
    const QByteArray kinds = hex("00FF0304536F6E6700903C6460803C4000903E64303E0000B0407F004340"
                                 "00423F004A10004711004912004813000114" "00E001408360B00700");
    const QByteArray skipped = hex("00C00500D01000A03C1000F00102F700F10100F2010200F30100F600FF0103616263");
    // Time signatures 4/4 at tick 0, 3/4 at 768 (two 4/4 measures of 384 ticks) and one with
    // numerator 0 at 800, within a measure. The track ends at 1200.
    const QByteArray conductor = hex("00FF58040402180800FF0305536F6E6731"
                                     "8600FF58040302180820FF5804000218088310FF2F00");
    // Events at ticks 100, 818, 912 and 1000, so they fall on both sides of the signature changes
    // in the conductor track.
    const QByteArray part = hex("64B0010A854E4A145E903C6458803C40");
    // The low four bits of setting choose the channel. In long-notes the delta 82 B8 40 is 40000
    // ticks, and neither note is ever released.
    const struct
    {
        const char *name;
        char setting;
        QByteArray file;
    } seeds[] = {
        {"one-note", 0, qztest::smfFile(0, 96, {hex("00903C6460803C40") + end})},
        {"all-kinds", 0, qztest::smfFile(0, 96, {kinds + end})},
        {"skipped", 0, qztest::smfFile(0, 96, {skipped + kinds + end})},
        {"measures", 0, qztest::smfFile(1, 96, {conductor, part + end})},
        {"channel-1", 1, qztest::smfFile(0, 96, {hex("00913C6460813C4000903E6460803E40") + end})},
        {"division-480", 0, qztest::smfFile(0, 480, {hex("8360903C648740803C408360FF2F00")})},
        {"division-48", 0, qztest::smfFile(0, 48, {hex("18903C6430803C4018FF2F00")})},
        {"long-notes", 0, qztest::smfFile(0, 96, {hex("00903C6482B840903E64") + hex("8300FF2F00")})},
    };
    for (const auto &seed : seeds)
        writeSeed(QStringLiteral("phrase_converter"), QLatin1String(seed.name), seed.setting + seed.file);
}

// A WAV file with the extensible header as recording programs write it: a
// "fmt " chunk of 40 bytes (valid bits, channel mask, sub-format), a "fact"
// chunk, then the data.
QByteArray extensibleWav(quint16 channels, quint16 bits, quint32 channelMask, const QByteArray &subFormat,
                         const QByteArray &data)
{
    const auto blockAlign = quint16(channels * bits / 8);
    QByteArray chunks;
    QDataStream out(&chunks, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // writeRawData writes just the four characters; streaming the literal with << would put a
    // length in front of it.
    out.writeRawData("fmt ", 4);
    // The body adds up to 40 bytes: 16 of basic format, a 2-byte extension size, and the 22 bytes
    // it announces, so subFormat has to be exactly 16 bytes long.
    out << quint32(40) << quint16(0xFFFE) << channels << quint32(44100) << quint32(44100 * blockAlign) << blockAlign
        << bits << quint16(22) << bits << channelMask;
    out.writeRawData(subFormat.constData(), int(subFormat.size()));
    out.writeRawData("fact", 4);
    // The fact chunk counts frames: 48 bytes of 24-bit stereo at 6 bytes a frame give 8.
    out << quint32(4) << quint32(data.size() / blockAlign);
    out.writeRawData("data", 4);
    out << quint32(data.size());
    out.writeRawData(data.constData(), int(data.size()));
    // The added 12 stands for the RIFF header itself, so the size passed is that of the whole
    // file.
    return kez::dman::audio::makeRiffHeader(int(chunks.size()) + 12) + chunks;
}

// WAV files as the program writes them: canonical headers of a few formats,
// one with sampler loops, one with a LIST chunk before the data, each
// followed by a little data. Then files as other programs write them:
// extensible headers of integer PCM and of floats, and odd 8-bit data that
// ends the file without its pad byte.
void writeWavSeeds()
{
    using namespace kez::dman::audio;
    kez::dman::file::WaveHeaderInfo sampler;
    sampler.hasLoops = true;
    sampler.loops = {{0, 40}, {8, 16}};
    const QByteArray data(48, '\x11');
    writeSeed(QStringLiteral("wav_header"), QStringLiteral("stereo16"), makeWavHeader(48, 44100, 16, 2) + data);
    // The header announces 47 bytes, and the 48th byte of data serves as the pad byte. The padless
    // seed at the end cuts it off.
    writeSeed(QStringLiteral("wav_header"), QStringLiteral("mono8-odd"), makeWavHeader(47, 22050, 8, 1) + data);
    writeSeed(QStringLiteral("wav_header"), QStringLiteral("stereo24-loops"), makeWavHeader(48, 48000, 24, 2, sampler) + data);
    const QByteArray listChunk("LIST\x04\0\0\0INFO", 12);
    // Made for 60 bytes so that the RIFF size already covers the 12-byte LIST chunk. That chunk
    // goes in at offset 36, between "fmt " and "data", and the data size, the header's last four
    // bytes, is then set back to 48.
    QByteArray list = makeWavHeader(48 + listChunk.size(), 42819, 16, 2);
    list.insert(36, listChunk);
    list.replace(list.size() - 4, 4, makeWavHeader(48, 42819, 16, 2).right(4));
    writeSeed(QStringLiteral("wav_header"), QStringLiteral("list"), list + data);
    // The two sub-formats differ only in the first byte, the format code: 1 for integer PCM, 3 for
    // floats.
    const QByteArray pcm = QByteArray::fromHex("0100000000001000800000AA00389B71");
    const QByteArray floats = QByteArray::fromHex("0300000000001000800000AA00389B71");
    writeSeed(QStringLiteral("wav_header"), QStringLiteral("extensible24"), extensibleWav(2, 24, 3, pcm, data));
    writeSeed(QStringLiteral("wav_header"), QStringLiteral("extensible32"), extensibleWav(2, 32, 3, pcm, data));
    // The mask 0x3F has six bits set, one for each of the six channels.
    writeSeed(QStringLiteral("wav_header"), QStringLiteral("extensible16-6ch"), extensibleWav(6, 16, 0x3F, pcm, data));
    writeSeed(QStringLiteral("wav_header"), QStringLiteral("extensible-float"), extensibleWav(2, 32, 3, floats, data));
    writeSeed(QStringLiteral("wav_header"), QStringLiteral("mono8-padless"), makeWavHeader(47, 22050, 8, 1) + data.left(47));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <corpus folder> <dictionary folder>\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    // Must precede the writers, which read lists, DSP files and templates from the built-in
    // resources.
    initPsResources();
    writeSysExSeeds();
    writeListSeeds();
    writeDspSeeds();
    writeTemplateSeeds();
    writeSettingsSeeds();
    writeDataFileSeeds();
    writePackageSeeds();
    writeDataPackageSeeds();
    // Set up before the containers are asked for default texts, as the container target does
    // before its first load.
    PsItemStringTable::initialize();
    writeContainerSeeds();
    writeCardAudioSeeds();
    writeNdpcmSeeds();
    writePhraseSeeds();
    writeWavSeeds();
    writePathDictionary(QString::fromLocal8Bit(argv[2]));
    return 0;
}
