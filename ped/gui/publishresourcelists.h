#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kez::ted::gui {

// The model's wave and drum-instrument lists that the publish editors name
// their selectors from, each read once per process from the resource folder of
// the model in use (":/q60/", ":/q70/") and kept, never refreshed. A list that
// cannot be read stays empty, and is not read again. Any thread.

// One list file's rows: ASCII lines, each trimmed at both ends and cut at its
// first NUL byte, split at TAB with empty fields kept. A line with fewer fields
// than `columns` is left out.
QList<QByteArrayList> resourceListRows(const QByteArray &bytes, int columns);
// A field as an unsigned decimal number; anything else (or a number beyond
// int) reads as 0.
int resourceListNumber(const QByteArray &field);

// The layer-tone list: UI numbers and names in file order, UI number to split number.
struct LayerToneSplitList
{
    QList<int> uiNumbers;
    QStringList names;
    QHash<int, int> splitNumbers;
};

// The synth oscillators' lists by oscillator index (0 to 5; 4, the external
// input, has none) and the reverse list: split number to the UI number shown.
struct SynthOscSplitLists
{
    QHash<int, QStringList> names;
    QHash<int, QList<int>> uiNumbers;
    QHash<int, int> splitToUiNumber;
};

// The drum instruments in file order (the selector's order).
struct DrumInstList
{
    QStringList names;
    QList<int> numbers;
};

// Each loads its list(s) on the first call and gives the cache.
const LayerToneSplitList &loadLayerToneSplitList();
const SynthOscSplitLists &loadSynthOscSplitLists();
const DrumInstList &loadDrumInstList();

// What opens a list file: the bytes, or nothing when it cannot be opened.
// The default reads the resource; tests put a counting reader in place before
// the first load.
using ResourceListReader = std::optional<QByteArray> (*)(const QString &path);
void setResourceListReader(ResourceListReader reader);
std::optional<QByteArray> readResourceListFile(const QString &path);

} // namespace kez::ted::gui
