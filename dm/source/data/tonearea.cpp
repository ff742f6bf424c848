#include "tonearea.h"

#include "pscategoryinfo.h"
#include "resourcelines.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <atomic>

namespace kez::dman::data {

namespace {

struct TonePlace
{
    int category = 0;
    int position = 0;
};

// The parsed table of one folder. Published once complete and never changed
// afterwards, so readers need no lock.
struct ToneAreaTables
{
    QString folder;
    QHash<int, QList<int>> kinds;  // category -> tone numbers in list order
    QHash<int, TonePlace> tones;   // tone number -> its kind and position
    const ToneAreaTables *next = nullptr;
};

// Head of the list of loaded folders. Entries are added under the mutex and
// live for the whole run.
std::atomic<const ToneAreaTables *> loadedFolders{nullptr};

QMutex &loadMutex()
{
    static QMutex mutex;
    return mutex;
}

const ToneAreaTables *findLoaded(const QString &folder)
{
    for (const ToneAreaTables *tables = loadedFolders.load(std::memory_order_acquire); tables;
         tables = tables->next) {
        if (tables->folder == folder)
            return tables;
    }
    return nullptr;
}

// Lines hold the kind name, a count that is not needed, and the comma-separated
// tone numbers; a line with fewer fields is skipped.
void parseLine(const QByteArray &line, ToneAreaTables &tables)
{
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() < 3)
        return;
    const int category = PsGetCategoryByName(QString::fromLatin1(fields[0]));
    QList<int> numbers;
    for (const QByteArray &part : fields[2].split(',')) {
        if (part.isEmpty())
            continue;
        const int number = part.toInt(); // a non-number reads 0
        tables.tones.insert(number, {category, int(numbers.size())});
        numbers.append(number);
    }
    tables.kinds.insert(category, numbers);
}

const ToneAreaTables &tablesOf(const QString &folder)
{
    if (const ToneAreaTables *tables = findLoaded(folder))
        return *tables;
    QMutexLocker locker(&loadMutex());
    if (const ToneAreaTables *tables = findLoaded(folder))
        return *tables;

    auto *tables = new ToneAreaTables;
    tables->folder = folder;
    const QByteArrayList lines =
        readResourceLines(QStringLiteral(":/") + folder + QStringLiteral("/ToneArea.txt"));
    for (const QByteArray &line : lines)
        parseLine(line, *tables);
    tables->next = loadedFolders.load(std::memory_order_relaxed);
    loadedFolders.store(tables, std::memory_order_release);
    return *tables;
}

} // namespace

void loadToneArea(const QString &folder)
{
    tablesOf(folder);
}

int toneAreaIndex(const QString &folder, int toneNumber)
{
    return tablesOf(folder).tones.value(toneNumber).position;
}

int toneAreaCategory(const QString &folder, int toneNumber)
{
    return tablesOf(folder).tones.value(toneNumber).category;
}

int toneAreaNumber(const QString &folder, int category, int position)
{
    return tablesOf(folder).kinds.value(category).value(position, -1);
}

} // namespace kez::dman::data
