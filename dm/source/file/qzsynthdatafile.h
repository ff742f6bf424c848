#pragma once

#include "psbitplacement.h"
#include "qzdatafiles.h"

#include <QHash>
#include <QString>

#include <array>

namespace kez::dman::file {

// A synth tone file. A tone written for the other model layout is converted
// while it is parsed: each oscillator's wave is looked up in the source model's
// split table, mapped to the target model's wave through a compatibility map and
// given the target table's wave values.
class QzSynthDataFile : public QzToneDataFile
{
public:
    // One wave of a split table.
    struct SplitRow
    {
        int splitNumber = 0;
        int oscType = 0;
        int waveSelect = 0;

        friend bool operator==(const SplitRow &a, const SplitRow &b)
        {
            return a.splitNumber == b.splitNumber && a.oscType == b.oscType
                   && a.waveSelect == b.waveSelect;
        }
    };

    // The waves of one model and oscillator kind by UI number; the default is
    // the UI number of the first line, -1 for an empty table.
    struct SplitTable
    {
        QHash<uint, SplitRow> rows;
        qint64 defaultNumber = -1;
    };

    // The tables of one oscillator kind for one direction of conversion; a map
    // target of -1 marks a wave without counterpart.
    struct KindTables
    {
        SplitTable source;
        SplitTable target;
        QHash<uint, int> map;
    };
    // Synth, PCM and noise oscillators, in this order.
    using ConversionTables = std::array<KindTables, 3>;

    QzSynthDataFile();

    // The container parse; a tone of the other model is converted and then
    // carries the model's flag. 3 for a flag pair that cannot be converted.
    int parse(const QByteArray &bytes) override;

    // The split table or compatibility map at a resource path, read once per
    // process and kept; an unreadable path gives an empty result. Thread-safe.
    static SplitTable splitTable(const QString &path);
    static QHash<uint, int> compatibilityMap(const QString &path);

    // Rewrites the wave values of the six oscillators of a decoded synth set.
    static void convertOscillators(ted::data::PsValueMap &values, const ConversionTables &tables);
};

} // namespace kez::dman::file
