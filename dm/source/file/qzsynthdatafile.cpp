/*
 * Parses a synth tone and, when its flag belongs to the other layout, rewrites the oscillator
 * waves for the model in use. The container parse runs first; the flag pair then selects the
 * source and target names from which loadTables() builds its resource paths. The synth entry is
 * decoded, passed through convertOscillators() and encoded again before the entries and the new
 * flag are stored. Split tables and compatibility maps come from process-wide caches, so later
 * conversions reuse them.
 */
#include "qzsynthdatafile.h"

#include "fileresult.h"
#include "keyboardinfo.h"
#include "pathcache.h"
#include "psparameterpath.h"
#include "pstypes.h"
#include "resourcelines.h"

#include <QList>

namespace kez::dman::file {

namespace PS = sysex::PS;

namespace {

constexpr QzFileKind SynthKind{"Solo-Synthesizer Tone File", "ZSY", PS::Synth};

constexpr int WaveSelectId = 1;
constexpr int SplitNumberId = 2;
constexpr int UiNumberId = 3;
constexpr int OscTypeId = 7;
constexpr int OscillatorCount = 6;
constexpr int ExternalOscillator = 4; // the external input has no wave
constexpr const char *KindNames[] = {"Synth", "Pcm", "Noise"};

// The table kind of an oscillator block: 0 synth, 1 PCM, 2 noise.
int kindOfOscillator(int block)
{
    // Blocks 0 and 1 are synth, 2 and 3 PCM, the rest noise. Block 4 would count as noise here,
    // but convertOscillators() handles it before asking.
    return block < 2 ? 0 : block < 4 ? 1 : 2;
}

uint unsignedField(const QByteArray &field, bool *ok = nullptr)
{
    return field.trimmed().toUInt(ok);
}

QzSynthDataFile::SplitTable readSplitTable(const QString &path)
{
    QzSynthDataFile::SplitTable table;
    for (const QByteArray &line : data::readResourceLines(path)) {
        if (line.isEmpty())
            continue;
        const QByteArrayList fields = line.split('\t');
        const uint ui = unsignedField(fields.value(0));
        // The first non-empty line sets the default; after that the number is no longer negative
        // and stays.
        if (table.defaultNumber < 0)
            table.defaultNumber = ui;
        // Column 1 is not used. A missing or non-numeric column reads as 0.
        table.rows.insert(ui, {int(unsignedField(fields.value(2))), int(unsignedField(fields.value(3))),
                               int(unsignedField(fields.value(4)))});
    }
    return table;
}

QHash<uint, int> readCompatibilityMap(const QString &path)
{
    QHash<uint, int> map;
    for (const QByteArray &line : data::readResourceLines(path)) {
        if (line.isEmpty())
            continue;
        const QByteArrayList fields = line.split(',');
        bool ok = false;
        const uint target = unsignedField(fields.value(1), &ok);
        // A target that is missing or not a number becomes -1, which keeps "no counterpart"
        // distinct from a real target of 0.
        map.insert(unsignedField(fields.value(0)), ok ? int(target) : -1);
    }
    return map;
}

QString synthKey(int id, int block)
{
    return ted::data::makeKey(PS::Synth, id, {quint16(block)}, 0);
}

// The smallest UI number whose row is `row`, else the table's default.
qint64 uiNumberOfRow(const QzSynthDataFile::SplitTable &table, const QzSynthDataFile::SplitRow &row)
{
    qint64 found = -1;
    for (auto it = table.rows.constBegin(); it != table.rows.constEnd(); ++it) {
        // A QHash has no defined order, so the smallest key has to be tracked for the result to be
        // the same on each run.
        if (it.value() == row && (found < 0 || it.key() < found))
            found = it.key();
    }
    return found >= 0 ? found : table.defaultNumber;
}

void convertOscillator(ted::data::PsValueMap &values, int block, const QzSynthDataFile::KindTables &kind)
{
    qint64 ui = values.value(synthKey(UiNumberId, block));
    // The stored UI number is trusted if the source table knows it. Otherwise the wave is
    // identified by its split number, oscillator type and wave select, which uiNumberOfRow() turns
    // back into a UI number.
    if (!kind.source.rows.contains(uint(ui))) {
        const QzSynthDataFile::SplitRow stored{int(values.value(synthKey(SplitNumberId, block))),
                                              int(values.value(synthKey(OscTypeId, block))),
                                              int(values.value(synthKey(WaveSelectId, block)))};
        ui = uiNumberOfRow(kind.source, stored);
    }
    // A wave the map does not list is replaced by the source default, and that default is then
    // mapped like any other wave.
    if (ui < 0 || !kind.map.contains(uint(ui)))
        ui = kind.source.defaultNumber;
    // Stays 0 if even the source default is not in the map.
    qint64 mapped = 0;
    if (ui >= 0 && kind.map.contains(uint(ui))) {
        mapped = kind.map.value(uint(ui));
        // For example, if the map gives -1 for wave 12 and the target table starts with number 3,
        // the oscillator gets UI number 3 and the values of that row.
        if (mapped < 0)
            mapped = kind.target.defaultNumber;
    }
    // A missing target default leaves nothing to point at.
    const uint target = mapped < 0 ? 0 : uint(mapped);
    // A number without a row yields a row of zeros, so the four fields are written in any case and
    // no source value survives.
    const QzSynthDataFile::SplitRow row = kind.target.rows.value(target);
    values.insert(synthKey(UiNumberId, block), target);
    values.insert(synthKey(SplitNumberId, block), uint(row.splitNumber));
    values.insert(synthKey(OscTypeId, block), uint(row.oscType));
    values.insert(synthKey(WaveSelectId, block), uint(row.waveSelect));
}

QzSynthDataFile::ConversionTables loadTables(const QString &source, const QString &target)
{
    QzSynthDataFile::ConversionTables tables;
    for (int i = 0; i < int(tables.size()); ++i) {
        // For synth oscillators from q60 to q70 this gives :/q60/SynthOscSplits.txt,
        // :/q70/SynthOscSplits.txt and :/compatibility/SynthOscSplitsq60toq70.csv.
        const QString name = QLatin1String(KindNames[i]) + QStringLiteral("OscSplits");
        tables[i].source = QzSynthDataFile::splitTable(QStringLiteral(":/%1/%2.txt").arg(source, name));
        tables[i].target = QzSynthDataFile::splitTable(QStringLiteral(":/%1/%2.txt").arg(target, name));
        tables[i].map = QzSynthDataFile::compatibilityMap(
            QStringLiteral(":/compatibility/%1%2to%3.csv").arg(name, source, target));
    }
    return tables;
}

} // namespace

QzSynthDataFile::QzSynthDataFile() : QzToneDataFile(SynthKind) {}

int QzSynthDataFile::parse(const QByteArray &bytes)
{
    const int result = QzToneDataFile::parse(bytes);
    if (result != FileResult::Success)
        return result;
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    // With no model in use 0 is expected, so a flag 0 tone passes unchanged and a flag 1 tone is
    // converted to the q60 tables.
    const int expected = model ? model->formatFlag(PS::Synth) : 0;
    if (formatFlag() == expected)
        return FileResult::Success;
    QString source;
    QString target;
    if (formatFlag() == 0 && expected == 1) {
        source = QStringLiteral("q60");
        target = QStringLiteral("q70");
    } else if (formatFlag() == 1 && expected == 0) {
        source = QStringLiteral("q70");
        target = QStringLiteral("q60");
    } else {
        return FileResult::InvalidContent;
    }
    QList<Entry> stored = entries();
    for (Entry &entry : stored) {
        if (entry.id != PS::Synth)
            continue;
        ted::data::PsValueMap values = ted::data::decodePsBlob(PS::Synth, entry.data);
        convertOscillators(values, loadTables(source, target));
        entry.data = ted::data::encodePsBlob(PS::Synth, values, ted::data::psBlobAlignment(PS::Synth));
        // Only the first synth entry is converted; the remaining entries keep their bytes.
        break;
    }
    // The loop worked on a separate list, so the converted entry has to be stored back.
    setEntries(stored);
    setFormatFlag(expected);
    return FileResult::Success;
}

QzSynthDataFile::SplitTable QzSynthDataFile::splitTable(const QString &path)
{
    static PathCache<SplitTable> cache;
    return cache.value(path, readSplitTable);
}

QHash<uint, int> QzSynthDataFile::compatibilityMap(const QString &path)
{
    static PathCache<QHash<uint, int>> cache;
    return cache.value(path, readCompatibilityMap);
}

void QzSynthDataFile::convertOscillators(ted::data::PsValueMap &values, const ConversionTables &tables)
{
    for (int block = 0; block < OscillatorCount; ++block) {
        if (block == ExternalOscillator) {
            // Zeroed rather than looked up, so no wave number of the source model is left in this
            // block.
            for (int id : {UiNumberId, SplitNumberId, OscTypeId, WaveSelectId})
                values.insert(synthKey(id, block), 0);
            continue;
        }
        convertOscillator(values, block, tables[kindOfOscillator(block)]);
    }
}

} // namespace kez::dman::file
