/*
 * Times reading, size updating and saving on package files it builds itself in a temporary
 * directory. sizes() gives the three benchmarks the same two rows, and packageOf() turns a row's
 * slot count into a file path, building the package on the first request and handing out the
 * finished file afterwards. Building therefore stays outside the measured blocks, whichever
 * benchmark runs first. The directory lives as long as the test object, which lets the benchmarks
 * share the files.
 */
#include "packagefile.h"
#include "zipreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kez::dman::etc::ZipReader;
using kez::dman::file::PackageFile;

namespace {

constexpr int SlotsPerCategory = 38;
constexpr int EntrySize = 560; // a synth tone file

// The path of a package of `slotCount` filled slots in `dir`, made once.
QString packageOf(const QTemporaryDir &dir, int slotCount)
{
    const QString path = dir.filePath(QStringLiteral("p%1.ZPK").arg(slotCount));
    if (QFile::exists(path))
        return path;
    QList<QPair<QString, int>> capacities;
    // Rounds up to whole categories: 100 slots give three categories with room for 114, and 912
    // give exactly 24.
    for (int c = 0; c * SlotsPerCategory < slotCount; ++c)
        capacities.append({QStringLiteral("CAT%1").arg(c, 2, 10, QLatin1Char('0')), SlotsPerCategory});
    PackageFile package = PackageFile::create(capacities, QStringLiteral("QZ-N5   "));
    for (int s = 0; s < slotCount; ++s) {
        const QString source = dir.filePath(QStringLiteral("%1.ZSY").arg(s));
        QFile file(source);
        // An empty path tells the caller that the package could not be built.
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QByteArray(EntrySize, char(s)));
        file.close();
        package.setElementFile(capacities.at(s / SlotsPerCategory).first, s % SlotsPerCategory, source);
    }
    return package.save(path) ? path : QString();
}

} // namespace

// Packages of 100 slots and of a full instrument's 912: reading every slot as
// a package send does, the size update after loading, and saving.
class BenchPackages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void read_data() { sizes(); }
    void read()
    {
        QFETCH(int, slotCount);
        const QString path = packageOf(m_dir, slotCount);
        QVERIFY(!path.isEmpty());
        int total = 0;
        // The body may run many times, so the count restarts in each run and the check below sees
        // the last one only.
        QBENCHMARK {
            PackageFile package;
            package.load(path);
            package.updateElementSizes();
            ZipReader archive(path);
            total = 0;
            for (const auto &category : package.categories()) {
                for (int i = 0; i < category.elements.size(); ++i) {
                    QByteArray data;
                    total += package.readElementData(category.key, i, data, archive) == 0 ? 1 : 0;
                }
            }
        }
        QCOMPARE(total, slotCount);
    }

    void sizeUpdate_data() { sizes(); }
    void sizeUpdate()
    {
        QFETCH(int, slotCount);
        PackageFile package;
        QVERIFY(package.load(packageOf(m_dir, slotCount)));
        bool complete = false;
        QBENCHMARK {
            complete = package.updateElementSizes();
        }
        // 100 slots leave 14 positions of the third category empty, so the update must report
        // false; 912 fill 24 categories and must report true.
        QCOMPARE(complete, slotCount % SlotsPerCategory == 0);
    }

    void save_data() { sizes(); }
    void save()
    {
        QFETCH(int, slotCount);
        PackageFile package;
        QVERIFY(package.load(packageOf(m_dir, slotCount)));
        const QString copy = m_dir.filePath(QStringLiteral("copy.ZPK"));
        bool saved = false;
        QBENCHMARK {
            saved = package.save(copy);
        }
        QVERIFY(saved);
    }

private:
    static void sizes()
    {
        QTest::addColumn<int>("slotCount");
        QTest::newRow("100 slots") << 100;
        QTest::newRow("912 slots") << 912;
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(BenchPackages)
#include "bench_packages.moc"
