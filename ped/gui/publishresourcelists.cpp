/*
 * Loads tab-separated list files from the resources of the model in use and keeps them in
 * function-local caches. Each loader fills its cache under a once flag: modelListRows registers
 * the resources, builds the path and calls the current reader, then resourceListRows cuts the
 * bytes into rows for the loader to convert. The model is looked at only during that first load,
 * so it must be settled before a loader is called.
 */
#include "publishresourcelists.h"

#include "dataresources.h"
#include "keyboardinfo.h"
#include "pedlogging.h"
#include "pedresources.h"
#include "resourcelines.h"

#include <QFile>

#include <atomic>
#include <climits>
#include <mutex>

namespace kez::ted::gui {

namespace {

constexpr int kSplitListColumns = 5; // UI number, name, split number, flag A, flag B
constexpr int kPairListColumns = 2;
constexpr int kExternalInputOscillator = 4;
constexpr int kSynthOscillatorCount = 6;

// Atomic because a loader on one thread may fetch the reader while another thread replaces it.
std::atomic<ResourceListReader> g_resourceListReader{&readResourceListFile};

// The rows of the model's list file; none when it cannot be read.
QList<QByteArrayList> modelListRows(const char *fileName, int columns)
{
    // Both registrations come before the read, since a ":/" path can be opened only once its
    // resource is registered.
    dman::data::initDataResources();
    ped::gui::initPedResources();
    const QString path = QStringLiteral(":/%1/%2")
                             .arg(dman::data::keyboardInfoInUse()->modelCode(), QLatin1String(fileName));
    const std::optional<QByteArray> bytes = g_resourceListReader.load()(path);
    if (!bytes) {
        qCDebug(ped::gui::lcPed) << "no resource list" << path;
        return {};
    }
    return resourceListRows(*bytes, columns);
}

// The oscillator's list file; null for the external input, which has none.
const char *synthOscListFile(int oscillator)
{
    // Indexes 0 and 1 share one file, 2 and 3 another, 4 has none and 5 takes the noise list.
    if (oscillator < 2)
        return "SynthOscSplits.txt";
    if (oscillator < kExternalInputOscillator)
        return "PcmOscSplits.txt";
    return oscillator == kExternalInputOscillator ? nullptr : "NoiseOscSplits.txt";
}

} // namespace

QList<QByteArrayList> resourceListRows(const QByteArray &bytes, int columns)
{
    QList<QByteArrayList> rows;
    for (const QByteArray &line : dman::data::resourceLines(bytes)) {
        QByteArrayList fields = line.split('\t');
        // This lets callers use row.at() up to columns - 1 without a check. With two columns, "7"
        // is dropped, "7" plus a TAB is kept with an empty second field, and extra fields stay in
        // the row.
        if (fields.size() >= columns)
            rows.append(fields);
    }
    return rows;
}

int resourceListNumber(const QByteArray &field)
{
    bool ok = false;
    const uint number = field.toUInt(&ok, 10);
    // "3000000000" fits an unsigned int but exceeds INT_MAX, so it gives 0. A caller cannot tell
    // that from a field that really says "0".
    return ok && number <= uint(INT_MAX) ? int(number) : 0;
}

const LayerToneSplitList &loadLayerToneSplitList()
{
    static LayerToneSplitList list;
    static std::once_flag once;
    // Threads that arrive during the first load wait here until it is done; afterwards the list is
    // only read, so it needs no lock.
    std::call_once(once, [] {
        for (const QByteArrayList &row : modelListRows("LayerToneSplits.txt", kSplitListColumns)) {
            const int ui = resourceListNumber(row.at(0));
            list.uiNumbers.append(ui);
            list.names.append(QString::fromLatin1(row.at(1)));
            // If a UI number occurs twice, the last row's split number wins, while the two lists
            // above keep both entries and stay parallel.
            list.splitNumbers.insert(ui, resourceListNumber(row.at(2)));
        }
    });
    return list;
}

const SynthOscSplitLists &loadSynthOscSplitLists()
{
    static SynthOscSplitLists lists;
    static std::once_flag once;
    std::call_once(once, [] {
        // Oscillators that share a file read it again and keep their own copy.
        for (int oscillator = 0; oscillator < kSynthOscillatorCount; ++oscillator) {
            const char *file = synthOscListFile(oscillator);
            // Skipping before the lookups below leaves the hashes without a key for this
            // oscillator. One whose file yields no rows does get a key, with empty lists.
            if (!file)
                continue;
            QStringList &names = lists.names[oscillator];
            QList<int> &uiNumbers = lists.uiNumbers[oscillator];
            for (const QByteArrayList &row : modelListRows(file, kSplitListColumns)) {
                uiNumbers.append(resourceListNumber(row.at(0)));
                names.append(QString::fromLatin1(row.at(1)));
            }
        }
        // Here the split number comes first and the UI number second; a repeated split number
        // keeps its last row.
        for (const QByteArrayList &row : modelListRows("SplitsReverseList.txt", kPairListColumns))
            lists.splitToUiNumber.insert(resourceListNumber(row.at(0)), resourceListNumber(row.at(1)));
    });
    return lists;
}

const DrumInstList &loadDrumInstList()
{
    static DrumInstList list;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const QByteArrayList &row : modelListRows("DrumInsts.txt", kPairListColumns)) {
            // The number is in the first column and the name in the second. Both are appended for
            // every row, so one index serves both lists.
            list.names.append(QString::fromLatin1(row.at(1)));
            list.numbers.append(resourceListNumber(row.at(0)));
        }
    });
    return list;
}

void setResourceListReader(ResourceListReader reader)
{
    // Null restores the default reader. Lists already loaded are unaffected, as their once flags
    // are spent.
    g_resourceListReader.store(reader ? reader : &readResourceListFile);
}

std::optional<QByteArray> readResourceListFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty array rather than nothing, so modelListRows does not log it as
    // absent.
    return file.readAll();
}

} // namespace kez::ted::gui
